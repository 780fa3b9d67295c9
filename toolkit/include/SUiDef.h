// The UI definition: default and named fonts, named strings and colours, skins, style
// classes and default attributes per tag. Loaded from a "uidef:…" resource.
#pragma once
#include "SSkin.h"
#include "SAttrParse.h"
#include <map>
#include <utility>

namespace pugi {
class xml_node;
}

namespace SOUI {

class SApplication;
using SAttrList = std::vector<std::pair<SStringW, SStringW>>;

class SUiDef {
public:
    // Reads the UI definition and the value resources it names. False when the resource
    // is missing or not XML.
    bool Load(SApplication* app, const SStringW& resId);

    const FontDesc& GetDefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(const FontDesc& f)
    {
        m_defaultFont = f;
        m_fonts.clear();
    }
    // A font from a description ("face:…,size:…") merged over the default font, or a
    // named font of the definition. Cached; the pool keeps a reference.
    IFontS* GetFont(const SStringW& desc);
    FontDesc ResolveFontDesc(const SStringW& desc) const;

    // Named strings and colours; empty / CR_INVALID (and a log line) when unknown.
    SStringW GetString(const SStringW& name) const;
    COLORREF32 GetColor(const SStringW& name) const;
    // Resolves "@string/name" and "@color/name" references; other values pass unchanged.
    SStringW ResolveValue(const SStringW& value) const;

    SSkinPool& GetSkinPool() { return m_skins; }
    ISkinObj* GetSkin(const SStringW& name) { return m_skins.GetSkin(name); }

    // Attributes of a style class; null when there is no such class.
    const SAttrList* GetStyle(const SStringW& name) const;
    // Default attributes of a tag; null when the tag has none.
    const SAttrList* GetObjDefAttrs(const SStringW& tag) const;

    void AddStyle(const SStringW& name, const SAttrList& attrs) { m_styles[name] = attrs; }
    void AddObjDefAttrs(const SStringW& tag, const SAttrList& attrs) { m_objAttrs[tag] = attrs; }
    void SetString(const SStringW& name, const SStringW& value) { m_strings[name] = value; }
    void SetColor(const SStringW& name, COLORREF32 cr) { m_colors[name] = cr; }
    // Skins from a <skin> element: each child is a skin of the class named by its tag.
    void LoadSkins(SApplication* app, const pugi::xml_node& skins);

private:
    void LoadValues(SApplication* app, const pugi::xml_node& node, int kind);

    FontDesc m_defaultFont;
    std::map<SStringW, FontDesc> m_namedFonts;
    std::map<FontDesc, SAutoRefPtr<IFontS>> m_fonts;
    std::map<SStringW, SStringW> m_strings;
    std::map<SStringW, COLORREF32> m_colors;
    std::map<SStringW, SAttrList> m_styles;
    std::map<SStringW, SAttrList> m_objAttrs;
    SSkinPool m_skins;
};

}  // namespace SOUI
