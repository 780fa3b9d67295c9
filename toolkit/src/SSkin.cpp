/*
 * Draws skins from one image strip that holds a picture per state, and keeps skins findable by
 * name. Drawing fetches the image, which is loaded on first use, then cuts out the rectangle for
 * the state and scales the alpha. The frame variant reuses this but paints the rectangle as a
 * nine-patch with margins.
 */
#include "SSkin.h"
#include "SApplication.h"
#include "SAttrParse.h"
#include "SLog.h"
#include <algorithm>

namespace SOUI {

HRESULT SSkinImgList::SetAttribute(const SStringW& name, const SStringW& value)
{
    if (EqualsNoCase(name, L"src")) {
        m_src = value;
        // Drops the old image only; the next GetImage call loads the new one.
        m_image = nullptr;
        m_loaded = false;
    } else if (EqualsNoCase(name, L"states"))
        m_states = std::max(1, ParseInt(value));
    else if (EqualsNoCase(name, L"vertical"))
        m_vertical = ParseBool(value);
    else if (EqualsNoCase(name, L"tile"))
        m_tile = ParseBool(value);
    else if (EqualsNoCase(name, L"alpha"))
        m_alpha = (BYTE)std::clamp(ParseInt(value), 0, 255);
    else if (EqualsNoCase(name, L"name"))
        m_name = value;
    else
        return S_FALSE;
    return S_OK;
}

IBitmapS* SSkinImgList::GetImage()
{
    if (!m_loaded) {
        // Set before the attempt, so a missing image is logged once and not looked up again on
        // each paint. Setting src clears it.
        m_loaded = true;
        SApplication* app = SApplication::getSingletonPtr();
        if (app && !m_src.empty()) {
            m_image.Attach(app->LoadImage(m_src));
            if (!m_image) SLOGFMTW(L"skin [%ls]: image [%ls] not found", m_name.c_str(), m_src.c_str());
        }
    }
    return m_image;
}

CRect SSkinImgList::StateRect(int state)
{
    IBitmapS* img = GetImage();
    if (!img) return CRect();
    // Out-of-range states use the nearest picture. With 3 states in a strip 90 pixels wide, state
    // 1 covers x from 30 to 60, and state 7 is treated as state 2.
    state = std::clamp(state, 0, m_states - 1);
    if (m_vertical) {
        int h = img->Height() / m_states;
        return CRect(0, state * h, img->Width(), state * h + h);
    }
    int w = img->Width() / m_states;
    return CRect(state * w, 0, state * w + w, img->Height());
}

CSize SSkinImgList::GetSkinSize() { return StateRect(0).Size(); }

void SSkinImgList::Draw(IRenderTarget* rt, const CRect& dst, int state, BYTE alpha)
{
    IBitmapS* img = GetImage();
    if (!rt || !img) return;
    CRect src = StateRect(state);
    // The two alphas multiply: 128 with 128 gives 64, and 255 leaves the other unchanged.
    BYTE a = (BYTE)(alpha * m_alpha / 255);
    rt->DrawBitmapEx(&dst, img, &src, m_tile ? EM_TILE : EM_STRETCH, a);
}

HRESULT SSkinImgFrame::SetAttribute(const SStringW& name, const SStringW& value)
{
    if (EqualsNoCase(name, L"margin"))
        m_margin = ParseRect4(value);
    else if (EqualsNoCase(name, L"margin-x"))
        m_margin.left = m_margin.right = ParseInt(value);
    else if (EqualsNoCase(name, L"margin-y"))
        m_margin.top = m_margin.bottom = ParseInt(value);
    else
        return SSkinImgList::SetAttribute(name, value);
    return S_OK;
}

void SSkinImgFrame::Draw(IRenderTarget* rt, const CRect& dst, int state, BYTE alpha)
{
    IBitmapS* img = GetImage();
    if (!rt || !img) return;
    CRect src = StateRect(state);
    rt->DrawBitmap9Patch(&dst, img, &src, &m_margin, (BYTE)(alpha * m_alpha / 255));
}

void SSkinPool::AddSkin(ISkinObj* skin)
{
    // The key is read here, so the name has to be set before adding. A later skin with the same
    // name replaces the earlier one.
    if (skin) m_skins[skin->GetName()] = skin;
}

ISkinObj* SSkinPool::GetSkin(const SStringW& name)
{
    auto it = m_skins.find(name);
    if (it == m_skins.end()) {
        SLOGFMTW(L"skin [%ls] not found", name.c_str());
        return nullptr;
    }
    return it->second;
}

}  // namespace SOUI
