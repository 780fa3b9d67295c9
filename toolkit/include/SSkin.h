// Skins: named pictures that widgets draw in one of several states.
//   "imglist"  N equal-width state images side by side (src, states, vertical, tile, alpha)
//   "imgframe" the same, each state drawn as a nine-grid (margin "l,t,r,b", margin-x, margin-y)
#pragma once
#include "SRender.h"
#include <map>

namespace SOUI {

class ISkinObj : public SObject {
public:
    SOUI_CLASS_NAME(ISkinObj, SObject, L"skin")
    long AddRef() override { return ++m_refs; }
    long Release() override
    {
        long r = --m_refs;
        if (!r) delete this;
        return r;
    }
    virtual void Draw(IRenderTarget* rt, const CRect& dst, int state, BYTE alpha = 255) = 0;
    virtual int GetStates() const = 0;
    // Size of one state image; empty when the image is missing.
    virtual CSize GetSkinSize() = 0;
    virtual HRESULT SetAttribute(const SStringW& name, const SStringW& value) = 0;
    const wchar_t* GetName() const override { return m_name.c_str(); }
    void SetName(const SStringW& name) { m_name = name; }

protected:
    SStringW m_name;
    std::atomic<long> m_refs{1};
};

class SSkinImgList : public ISkinObj {
    SOUI_CLASS_NAME(SSkinImgList, ISkinObj, L"imglist")
public:
    void Draw(IRenderTarget* rt, const CRect& dst, int state, BYTE alpha = 255) override;
    int GetStates() const override { return m_states; }
    CSize GetSkinSize() override;
    HRESULT SetAttribute(const SStringW& name, const SStringW& value) override;
    // The picture behind the skin (loaded on first use); null when it is missing.
    IBitmapS* GetImage();
    void SetImage(IBitmapS* img)
    {
        m_image = img;
        m_loaded = true;
    }
    // The source rectangle of one state (clamped to the existing states).
    CRect StateRect(int state);

protected:
    SStringW m_src;
    SAutoRefPtr<IBitmapS> m_image;
    bool m_loaded = false;
    int m_states = 1;
    bool m_vertical = false;
    bool m_tile = false;
    BYTE m_alpha = 255;
};

class SSkinImgFrame : public SSkinImgList {
    SOUI_CLASS_NAME(SSkinImgFrame, SSkinImgList, L"imgframe")
public:
    void Draw(IRenderTarget* rt, const CRect& dst, int state, BYTE alpha = 255) override;
    HRESULT SetAttribute(const SStringW& name, const SStringW& value) override;
    const CRect& GetMargin() const { return m_margin; }

private:
    CRect m_margin;
};

// Named skins of the UI definition.
class SSkinPool {
public:
    void AddSkin(ISkinObj* skin);  // takes a reference
    // The skin or null (and a log line) when no skin has that name.
    ISkinObj* GetSkin(const SStringW& name);
    bool HasSkin(const SStringW& name) const { return m_skins.count(name) != 0; }
    void Clear() { m_skins.clear(); }

private:
    std::map<SStringW, SAutoRefPtr<ISkinObj>> m_skins;
};

}  // namespace SOUI
