/*
 * Reads a UI definition document into tables of fonts, strings, colours, skins, styles and default
 * attributes, and answers lookups by name. Load walks the root's children and hands value groups
 * to LoadValues, which may take them from a separate document and passes skins on to LoadSkins.
 * Fonts are stored as descriptions; GetFont creates the real font on first request and caches it.
 * Lookups do not trigger loading, so Load has to come first.
 */
#include "SUiDef.h"
#include "SApplication.h"
#include "SLog.h"
#include <pugixml.hpp>

namespace SOUI {

namespace {
enum { VALUES_STRING, VALUES_COLOR, VALUES_SKIN };

// Copies names and values into strings, so the list stays valid after the XML document is gone.
// The attribute named by skip is left out.
SAttrList AttrsOf(const pugi::xml_node& node, const wchar_t* skip = nullptr)
{
    SAttrList list;
    for (pugi::xml_attribute a : node.attributes()) {
        if (skip && wcscmp(a.name(), skip) == 0) continue;
        list.emplace_back(a.name(), a.value());
    }
    return list;
}
}  // namespace

bool SUiDef::Load(SApplication* app, const SStringW& resId)
{
    pugi::xml_document doc;
    if (!app->LoadXmlDocument(doc, resId)) {
        SLOGFMTE(L"uidef [%ls] not loaded", resId.c_str());
        return false;
    }
    pugi::xml_node root = doc.first_child();
    for (pugi::xml_node node : root.children()) {
        const wchar_t* tag = node.name();
        if (wcscmp(tag, L"font") == 0) {
            FontDesc f;
            f.face = node.attribute(L"face").value();
            f.size = ParseInt(node.attribute(L"size").value());
            f.weight = ParseInt(node.attribute(L"weight").value());
            SStringW name = node.attribute(L"name").value();
            // A font without a name becomes the default that ResolveFontDesc starts from.
            if (name.empty())
                SetDefaultFont(f);
            else
                m_namedFonts[name] = f;
        } else if (wcscmp(tag, L"string") == 0) {
            // A group that fails to load is logged but does not make Load fail.
            LoadValues(app, node, VALUES_STRING);
        } else if (wcscmp(tag, L"color") == 0) {
            LoadValues(app, node, VALUES_COLOR);
        } else if (wcscmp(tag, L"skin") == 0) {
            LoadValues(app, node, VALUES_SKIN);
        } else if (wcscmp(tag, L"style") == 0) {
            for (pugi::xml_node cls : node.children())
                if (*cls.attribute(L"name").value()) m_styles[cls.attribute(L"name").value()] = AttrsOf(cls, L"name");
        } else if (wcscmp(tag, L"objattr") == 0) {
            for (pugi::xml_node obj : node.children()) m_objAttrs[obj.name()] = AttrsOf(obj);
        }
    }
    return true;
}

void SUiDef::LoadValues(SApplication* app, const pugi::xml_node& node, int kind)
{
    // Declared at function level because source is only a handle into it; the document has to
    // outlive the loops below.
    pugi::xml_document doc;
    pugi::xml_node source = node;
    SStringW src = node.attribute(L"src").value();
    if (!src.empty()) {
        if (!app->LoadXmlDocument(doc, src)) {
            SLOGFMTE(L"values [%ls] not loaded", src.c_str());
            return;
        }
        // With src given, the separate document replaces the node's inline children rather than
        // adding to them.
        source = doc.first_child();
    }
    if (kind == VALUES_SKIN) {
        LoadSkins(app, source);
        return;
    }
    for (pugi::xml_node item : source.children()) {
        // Skips comments and text between the entries.
        if (item.type() != pugi::node_element) continue;
        SStringW value = item.attribute(L"value").value();
        if (kind == VALUES_STRING) {
            m_strings[item.name()] = value;
        } else {
            COLORREF32 cr;
            // A bad colour is logged and not stored, so an earlier entry of that name stays in
            // place.
            if (ParseColor(value, cr))
                m_colors[item.name()] = cr;
            else
                SLOGFMTW(L"color [%ls]: bad value [%ls]", item.name(), value.c_str());
        }
    }
}

void SUiDef::LoadSkins(SApplication* app, const pugi::xml_node& skins)
{
    for (pugi::xml_node def : skins.children()) {
        if (def.type() != pugi::node_element) continue;
        ISkinObj* skin = app->CreateSkinByName(def.name());
        if (!skin) {
            SLOGFMTW(L"skin class [%ls] unknown", def.name());
            continue;
        }
        for (pugi::xml_attribute a : def.attributes()) skin->SetAttribute(a.name(), a.value());
        // Must come before AddSkin, which uses the name as its key.
        skin->SetName(def.attribute(L"name").value());
        m_skins.AddSkin(skin);
        // Gives up the reference held since creation; from here on the pool's entry keeps the skin
        // alive.
        skin->Release();
    }
}

FontDesc SUiDef::ResolveFontDesc(const SStringW& desc) const
{
    FontDesc f = m_defaultFont;
    SStringW t = TrimString(desc);
    if (t.empty()) return f;
    // A colon marks a written-out description; text without one is the name of a stored font. An
    // unknown name quietly gives the default font.
    if (t.find(L':') == SStringW::npos) {
        auto it = m_namedFonts.find(t);
        if (it != m_namedFonts.end()) f.MergeFrom(it->second);
        return f;
    }
    f.MergeFrom(ParseFontDesc(t));
    return f;
}

IFontS* SUiDef::GetFont(const SStringW& desc)
{
    FontDesc f = ResolveFontDesc(desc);
    // The key is the resolved description, so different texts that resolve alike share one font.
    auto it = m_fonts.find(f);
    if (it != m_fonts.end()) return it->second;
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || !app->GetRenderFactory()) return nullptr;
    LOGFONTW lf = {};
    // A negative lfHeight asks for character height rather than cell height. A size of 0 or less
    // becomes 12.
    lf.lfHeight = -(f.size > 0 ? f.size : 12);
    // An explicit weight wins over the bold flag.
    lf.lfWeight = f.weight > 0 ? f.weight : (f.bold == 1 ? FW_BOLD : FW_NORMAL);
    lf.lfItalic = f.italic == 1;
    lf.lfUnderline = f.underline == 1;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    // Copies at most LF_FACESIZE - 1 characters; the zeroed structure supplies the terminator for
    // longer names.
    wcsncpy(lf.lfFaceName, f.face.empty() ? L"宋体" : f.face.c_str(), LF_FACESIZE - 1);
    SAutoRefPtr<IFontS> font;
    if (!app->GetRenderFactory()->CreateFont(&font, lf)) return nullptr;
    // The local pointer drops its reference on return, so the cache entry is what keeps the font
    // alive for the caller.
    m_fonts[f] = font;
    return font;
}

SStringW SUiDef::GetString(const SStringW& name) const
{
    auto it = m_strings.find(name);
    if (it != m_strings.end()) return it->second;
    SLOGFMTW(L"string [%ls] not found", name.c_str());
    return SStringW();
}

COLORREF32 SUiDef::GetColor(const SStringW& name) const
{
    auto it = m_colors.find(name);
    if (it != m_colors.end()) return it->second;
    SLOGFMTW(L"color [%ls] not found", name.c_str());
    return CR_INVALID;
}

SStringW SUiDef::ResolveValue(const SStringW& value) const
{
    // The result is not resolved again: a string whose own text starts with @color/ comes back as
    // it is.
    if (value.compare(0, 8, L"@string/") == 0) return GetString(value.substr(8));
    if (value.compare(0, 7, L"@color/") == 0) {
        COLORREF32 cr = GetColor(value.substr(7));
        wchar_t buf[40];
        // Red is in the lowest byte and alpha in the highest, so 0xFFD77800 becomes
        // rgba(0,120,215,255).
        swprintf(buf, 40, L"rgba(%u,%u,%u,%u)", cr & 0xFF, (cr >> 8) & 0xFF, (cr >> 16) & 0xFF, cr >> 24);
        return buf;
    }
    return value;
}

const SAttrList* SUiDef::GetStyle(const SStringW& name) const
{
    auto it = m_styles.find(name);
    // Points into the table, so the caller must not free it. Null means there is no such style,
    // and nothing is logged.
    return it == m_styles.end() ? nullptr : &it->second;
}

const SAttrList* SUiDef::GetObjDefAttrs(const SStringW& tag) const
{
    auto it = m_objAttrs.find(tag);
    return it == m_objAttrs.end() ? nullptr : &it->second;
}

}  // namespace SOUI
