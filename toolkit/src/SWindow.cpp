#include "SWindow.h"
#include "SLog.h"
#include <pugixml.hpp>
#include <windowsx.h>
#include <algorithm>
#include <map>
#include <sstream>

namespace SOUI {

// ---- widget handles ----------------------------------------------------------------------

namespace {
// The table is built on first use, so a widget constructed during the start-up of another source
// file still finds it ready.
std::map<SWND, SWindow*>& HandleTable()
{
    static std::map<SWND, SWindow*> table;
    return table;
}
// Starts at 1 because 0 means "no widget", as in the OnSetWidgetFocus(0) calls below. Numbers only
// count up, so a stale handle does not soon point at a newer widget.
SWND g_nextSwnd = 1;

// A 1x1 target for measuring text outside painting.
IRenderTarget* MeasureTarget()
{
    static SAutoRefPtr<IRenderTarget> rt;
    static IRenderFactory* owner = nullptr;
    SApplication* app = SApplication::getSingletonPtr();
    IRenderFactory* f = app ? app->GetRenderFactory() : nullptr;
    // The target belongs to the factory that made it, so it is dropped and rebuilt when the
    // application's factory changes. With no application or factory the result is null, which
    // MeasureContent checks for.
    if (f != owner) {
        rt = nullptr;
        owner = f;
        if (f) f->CreateRenderTarget(&rt, 1, 1);
    }
    return rt;
}

// Decides whether a change made after loading needs a new layout or just a repaint. An attribute
// that can alter a size or position has to be listed here for OnAttributeChanged to request the
// layout.
bool AffectsLayout(const SStringW& n)
{
    static const wchar_t* kNames[] = {L"pos",       L"size",      L"width",   L"height",    L"margin",      L"margin-x",
                                      L"margin-y",  L"inset",     L"visible", L"show",      L"display",     L"font",
                                      L"text",      L"layout",    L"gravity", L"interval",  L"columnCount", L"rowCount",
                                      L"xInterval", L"yInterval", L"skin",    L"multiLines"};
    for (auto k : kNames)
        if (EqualsNoCase(n, k)) return true;
    return false;
}
}  // namespace

// Returns a plain pointer without adding a reference. A widget that went through DestroyWindow is
// no longer found, even while references still keep its memory alive.
SWindow* SWindowMgr::GetWindow(SWND swnd)
{
    auto& t = HandleTable();
    auto it = t.find(swnd);
    return it == t.end() ? nullptr : it->second;
}

SWND SWindowMgr::Register(SWindow* wnd)
{
    SWND h = g_nextSwnd++;
    HandleTable()[h] = wnd;
    return h;
}

void SWindowMgr::Unregister(SWND swnd) { HandleTable().erase(swnd); }

UINT SwndStyle::GetTextFormat() const
{
    // An explicit textMode replaces every other text setting, alignment included.
    if (textMode >= 0) return (UINT)textMode;
    UINT fmt = (UINT)align | DT_NOPREFIX;
    // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so valign is
    // left out for multi-line text and DrawWindowText shifts the rectangle instead.
    if (multiLines)
        fmt |= DT_WORDBREAK;
    else
        fmt |= (UINT)valign | DT_SINGLELINE | DT_END_ELLIPSIS;
    return fmt;
}

// ---- life --------------------------------------------------------------------------------

SWindow::SWindow() { m_swnd = SWindowMgr::Register(this); }

SWindow::~SWindow()
{
    // Reached when the last reference goes without a DestroyWindow call. The handle must still
    // leave the table, or GetWindow would return a dangling pointer.
    if (!m_destroyed) {
        SWindowMgr::Unregister(m_swnd);
        if (m_container) m_container->OnWidgetDestroyed(m_swnd);
    }
    for (SWindow* c : m_children) {
        // A child may outlive this widget through other references, so its parent pointer is
        // cleared before the tree's reference is dropped.
        c->m_parent = nullptr;
        c->Release();
    }
}

long SWindow::Release()
{
    long r = --m_refs;
    if (r == 0) delete this;
    return r;
}

// Destroys the subtree from the leaves up: children first, then OnDestroy, while this widget still
// has its handle, parent and container. The extra reference keeps the object alive until the final
// Release, after which no member may be touched.
void SWindow::DestroyWindow()
{
    if (m_destroyed) return;
    AddRef();
    while (!m_children.empty()) {
        SWindow* c = m_children.back();
        c->DestroyWindow();
        // Normally the child has already removed itself through RemoveChild. One that was marked
        // destroyed earlier returns at once and stays in the list, so it is taken out here;
        // otherwise the loop would not end.
        if (!m_children.empty() && m_children.back() == c) {  // a child that did not let go
            m_children.pop_back();
            c->m_parent = nullptr;
            c->Release();
        }
    }
    OnDestroy();
    // A child of a parent with the same container reports its handle twice, here and in
    // RemoveChild, so OnWidgetDestroyed has to accept a repeat.
    if (m_container) {
        m_container->OnWidgetInvalidate(m_rcWindow);
        m_container->OnWidgetDestroyed(m_swnd);
    }
    m_destroyed = true;
    SWindowMgr::Unregister(m_swnd);
    if (m_parent) {
        SWindow* parent = m_parent;
        // RemoveChild does not drop the reference that InsertChild took, so a successful removal
        // is paired with a Release here.
        if (parent->RemoveChild(this)) Release();
        parent->RequestRelayout();
    }
    m_container = nullptr;
    Release();
}

void SWindow::SetContainer(ISwndContainer* container)
{
    m_container = container;
    for (SWindow* c : m_children) c->SetContainer(container);
}

// Takes a reference on the child and moves it here from any former parent. With children A and B,
// inserting C after A gives A, C, B. A null after puts C last, or first when atEnd is false; an
// after that is not a child here also means last.
void SWindow::InsertChild(SWindow* child, SWindow* after, bool atEnd)
{
    if (!child || child == this) return;
    // Taken before the old parent lets go, because that parent may hold the last reference.
    child->AddRef();
    if (child->m_parent) {
        SWindow* old = child->m_parent;
        if (old->RemoveChild(child)) child->Release();
    }
    // Looked up only after the removal above: the old parent may be this very widget, and erasing
    // from the vector would invalidate the iterator.
    auto pos = m_children.end();
    if (after) {
        auto it = std::find(m_children.begin(), m_children.end(), after);
        if (it != m_children.end()) pos = it + 1;
    } else if (!atEnd) {
        pos = m_children.begin();
    }
    m_children.insert(pos, child);
    child->m_parent = this;
    child->SetContainer(m_container);
    RequestRelayout();
}

// Detaches a child without releasing it: on true the caller takes over the tree's reference and
// must release it. The container is told first, while the child still has its handle and
// rectangle; after SetContainer(nullptr) the whole subtree is cut off from it.
bool SWindow::RemoveChild(SWindow* child)
{
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return false;
    m_children.erase(it);
    if (m_container) {
        m_container->OnWidgetInvalidate(child->m_rcWindow);
        m_container->OnWidgetDestroyed(child->m_swnd);  // capture, focus and hover let go
    }
    child->m_parent = nullptr;
    child->SetContainer(nullptr);
    RequestRelayout();
    return true;
}

bool SWindow::DestroyChild(SWindow* child)
{
    if (!child || child->m_parent != this) return false;
    child->DestroyWindow();
    return true;
}

// ---- lookup ------------------------------------------------------------------------------

static SWindow* FindByName(SWindow* w, const SStringW& name, int depth)
{
    // A depth of 1 looks at direct children only, and a negative depth never reaches 0, so it sets
    // no limit. Each call checks all its children before going deeper, but then finishes one
    // branch before the next: a match three levels down in the first child beats one two levels
    // down in the second.
    if (depth == 0) return nullptr;
    for (size_t i = 0; i < w->GetChildrenCount(); ++i) {
        SWindow* c = w->GetChild(i);
        if (name == c->GetName()) return c;
    }
    for (size_t i = 0; i < w->GetChildrenCount(); ++i)
        if (SWindow* f = FindByName(w->GetChild(i), name, depth - 1)) return f;
    return nullptr;
}

static SWindow* FindById(SWindow* w, int id, int depth)
{
    // Same depth rule and search order as FindByName.
    if (depth == 0) return nullptr;
    for (size_t i = 0; i < w->GetChildrenCount(); ++i)
        if (w->GetChild(i)->GetID() == id) return w->GetChild(i);
    for (size_t i = 0; i < w->GetChildrenCount(); ++i)
        if (SWindow* f = FindById(w->GetChild(i), id, depth - 1)) return f;
    return nullptr;
}

SWindow* SWindow::FindChildByName(const SStringW& name, int depth)
{
    // An empty name is refused, since it would otherwise match the first child without a name.
    SWindow* w = name.empty() ? nullptr : FindByName(this, name, depth);
    if (!w) SLOGFMTW(L"FindChildByName: no widget named [%ls] under [%ls]", name.c_str(), m_name.c_str());
    return w;
}

SWindow* SWindow::FindChildByID(int id, int depth)
{
    SWindow* w = FindById(this, id, depth);
    if (!w) SLOGFMTW(L"FindChildByID: no widget with id %d under [%ls]", id, m_name.c_str());
    return w;
}

// ---- attributes --------------------------------------------------------------------------

SStringW SWindow::GetAttribute(const SStringW& name) const
{
    for (auto& a : m_attrs)
        if (EqualsNoCase(a.first, name.c_str())) return a.second;
    return SStringW();
}

// Records the raw text in m_attrs first, one entry per name whatever its case, so GetAttribute
// returns it even when the value is rejected or the name unknown. Returns S_OK when applied,
// E_FAIL when a position, colour, skin or style class cannot be resolved, and S_FALSE for a name
// not handled here.
HRESULT SWindow::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    bool stored = false;
    for (auto& a : m_attrs)
        if (EqualsNoCase(a.first, name.c_str())) {
            a.second = value;
            stored = true;
            break;
        }
    if (!stored) m_attrs.emplace_back(name, value);

    HRESULT hr = S_OK;
    auto is = [&](const wchar_t* n) { return EqualsNoCase(name, n); };
    if (is(L"name"))
        m_name = value;
    else if (is(L"id"))
        m_id = ParseInt(value);
    else if (is(L"text"))
        m_text = value;
    else if (is(L"tip"))
        SetToolTipText(value);
    else if (is(L"pos")) {
        if (!ParsePos(value, m_pos)) hr = TrimString(value).empty() ? S_OK : E_FAIL;
        // A new "pos" at run time gives a widget placed by Move back to the layout.
        if (!loading) m_floating = false;
    } else if (is(L"size")) {
        CSize s = ParseSize2(value);
        m_widthSpec = s.cx;
        m_heightSpec = s.cy;
        m_sizeSet = true;
    } else if (is(L"width"))
        m_widthSpec = ParseSizeSpec(value);
    else if (is(L"height"))
        m_heightSpec = ParseSizeSpec(value);
    else if (is(L"margin"))
        m_style.margin = ParseRect4(value);
    else if (is(L"margin-x"))
        m_style.margin.left = m_style.margin.right = ParseInt(value);
    else if (is(L"margin-y"))
        m_style.margin.top = m_style.margin.bottom = ParseInt(value);
    else if (is(L"inset"))
        m_style.inset = ParseRect4(value);
    else if (is(L"visible") || is(L"show"))
        m_visible = ParseBool(value);
    else if (is(L"display"))
        m_display = ParseBool(value);
    else if (is(L"enable"))
        ModifyState(ParseBool(value) ? 0 : WndState_Disable, ParseBool(value) ? WndState_Disable : 0);
    else if (is(L"checked") || is(L"check"))
        ModifyState(ParseBool(value) ? WndState_Check : 0, ParseBool(value) ? 0 : WndState_Check);
    else if (is(L"colorBkgnd") || is(L"colorText") || is(L"colorTextDisable") || is(L"colorBorder")) {
        // Parsed into a local first, so a bad value leaves the present colour as it was.
        COLORREF32 cr = CR_INVALID;
        if (!ParseColor(value, cr))
            hr = E_FAIL;
        else if (is(L"colorBkgnd"))
            m_style.crBkgnd = cr;
        else if (is(L"colorText"))
            m_style.crText = cr;
        else if (is(L"colorTextDisable"))
            m_style.crTextDisable = cr;
        else
            m_style.crBorder = cr;
    } else if (is(L"font"))
        m_style.font = value;
    else if (is(L"align")) {
        m_style.align = EqualsNoCase(value, L"center") ? DT_CENTER : EqualsNoCase(value, L"right") ? DT_RIGHT : DT_LEFT;
    } else if (is(L"valign")) {
        m_style.valign = EqualsNoCase(value, L"center") || EqualsNoCase(value, L"middle") ? DT_VCENTER
                         : EqualsNoCase(value, L"bottom")                                 ? DT_BOTTOM
                                                                                          : DT_TOP;
    } else if (is(L"textMode"))
        m_style.textMode = ParseInt(value, true);
    else if (is(L"multiLines"))
        m_style.multiLines = ParseBool(value);
    else if (is(L"skin") || is(L"ncSkin")) {
        SUiDef* def = GetUiDefPtr();
        // An empty value removes the skin and succeeds. An unknown name also leaves the pointer
        // null, but is reported as E_FAIL.
        ISkinObj* skin = (def && !TrimString(value).empty()) ? def->GetSkin(TrimString(value)) : nullptr;
        (is(L"skin") ? m_skin : m_ncSkin) = skin;
        if (!skin && !TrimString(value).empty()) hr = E_FAIL;
    } else if (is(L"class")) {
        // While loading, the style class was applied ahead of the element's own attributes.
        SUiDef* def = GetUiDefPtr();
        const SAttrList* style = def ? def->GetStyle(value) : nullptr;
        if (!style && !TrimString(value).empty()) {
            SLOGFMTW(L"style class [%ls] not found", value.c_str());
            hr = E_FAIL;
        } else if (style && !loading) {
            // The new style is laid over the present values: an attribute set by the former class
            // and not named in the new one stays as it is.
            for (auto& a : *style) SetAttribute(a.first, a.second, FALSE);
        }
    } else if (is(L"cursor"))
        m_style.cursor = value;
    else if (is(L"msgTransparent"))
        m_msgTransparent = ParseBool(value);
    else if (is(L"focusable"))
        m_focusable = ParseBool(value);
    else if (is(L"drawFocusRect"))
        m_style.drawFocusRect = ParseBool(value);
    else if (is(L"cache"))
        m_cache = ParseBool(value);
    else if (is(L"layout"))
        m_layout.kind = ParseLayoutKind(value);
    else if (is(L"gravity"))
        m_layout.gravity = ParseGravity(value);
    else if (is(L"interval"))
        m_layout.interval = ParseInt(value);
    else if (is(L"columnCount"))
        m_layout.columns = std::max(1, ParseInt(value));
    else if (is(L"rowCount"))
        m_layout.rows = std::max(1, ParseInt(value));
    else if (is(L"xInterval"))
        m_layout.xInterval = ParseInt(value);
    else if (is(L"yInterval"))
        m_layout.yInterval = ParseInt(value);
    else
        hr = S_FALSE;
    if (hr != S_FALSE) OnAttributeChanged(name, loading, hr);
    return hr;
}

void SWindow::OnAttributeChanged(const SStringW& name, BOOL loading, HRESULT hr)
{
    // While loading, many attributes arrive in a row, so neither a layout nor a repaint is
    // requested for each of them.
    if (loading || FAILED(hr)) return;
    if (AffectsLayout(name)) RequestRelayout();
    Invalidate();
}

// Collects attributes from weakest to strongest and applies them in that order, so the last value
// wins: tag defaults, then the style class, then the element's own attributes, then its inner
// text. If the defaults say align="left", the class "center" and the element "right", the widget
// ends up right-aligned.
BOOL SWindow::InitFromXml(const pugi::xml_node& node)
{
    SUiDef* def = GetUiDefPtr();
    SAttrList cascade;
    auto append = [&](const SAttrList* list) {
        if (list) cascade.insert(cascade.end(), list->begin(), list->end());
    };
    if (def) {
        // Default attributes of the base tags first, the widget's own tag last.
        std::vector<const wchar_t*> chain;
        GetClassChain(chain);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) append(def->GetObjDefAttrs(*it));
        SStringW cls = node.attribute(L"class").value();
        // Without a class on the element, the defaults may name one. The loop runs to the end on
        // purpose, so the most derived tag's choice wins over its bases.
        if (cls.empty())
            for (auto& a : cascade)
                if (EqualsNoCase(a.first, L"class")) cls = a.second;
        if (!cls.empty()) {
            const SAttrList* style = def->GetStyle(cls);
            if (!style) SLOGFMTW(L"style class [%ls] not found", cls.c_str());
            append(style);
        }
    }
    for (pugi::xml_attribute a : node.attributes()) cascade.emplace_back(a.name(), a.value());
    for (auto& a : cascade) SetAttribute(a.first, def ? def->ResolveValue(a.second) : a.second, TRUE);
    SStringW inner = TrimString(node.child_value());
    if (!inner.empty()) SetAttribute(L"text", def ? def->ResolveValue(inner) : inner, TRUE);
    // Called before the children exist, so an override can rely on the attributes but cannot look
    // up child widgets yet.
    OnInitFinished(node);
    return CreateChildren(node);
}

// Builds one child from its element, at the end of the children.
static void CreateChildFromElement(SWindow* parent, const pugi::xml_node& child)
{
    SApplication* app = SApplication::getSingletonPtr();
    SWindow* w = app ? app->CreateWindowByName(child.name()) : nullptr;
    if (!w) {
        SLOGFMTW(L"layout: unknown tag [%ls]; the element and its children are skipped", child.name());
        return;
    }
    // Inserted before it is initialised, so that parent and container are in place while its
    // attributes are applied. InsertChild takes the tree's own reference, and the Release below
    // gives up the one held from creation.
    parent->InsertChild(w);
    w->InitFromXml(child);
    w->Release();
}

BOOL SWindow::CreateChildren(const pugi::xml_node& node)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        // A deferred element is kept as text, because the parsed document need not live until
        // CreateDeferredChildren runs. Such children are appended when built, so they come after
        // siblings that stood later in the XML.
        if (ParseBool(child.attribute(L"deferred").value())) {
            std::wostringstream xml;
            child.print(xml, L"", pugi::format_raw);
            m_deferred.push_back(xml.str());
            continue;
        }
        CreateChildFromElement(this, child);
    }
    return TRUE;
}

bool SWindow::CreateDeferredChildren()
{
    if (m_deferred.empty()) return false;
    // The list is emptied before anything is built, so a nested call finds nothing left and cannot
    // create the same children twice. Building does not look at "deferred" on the stored element
    // again, but deferred elements inside it are still put off, in their own parent.
    std::vector<SStringW> pending;
    pending.swap(m_deferred);
    for (const SStringW& xml : pending) {
        pugi::xml_document doc;
        if (doc.load_string(xml.c_str())) CreateChildFromElement(this, doc.document_element());
    }
    RequestRelayout();
    return true;
}

BOOL SWindow::CreateChildrenFromXml(const SStringW& xml)
{
    pugi::xml_document doc;
    // parse_fragment lets the text hold several top-level elements without a common root. A parse
    // error returns before any child is made, and new children are added after the existing ones.
    if (!doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_fragment)) return FALSE;
    BOOL ok = CreateChildren(doc);
    RequestRelayout();
    return ok;
}

// ---- geometry ----------------------------------------------------------------------------

CRect SWindow::GetClientRect() const
{
    CRect rc = m_rcWindow;
    rc.DeflateRect(m_style.margin);
    // Margins wider than the widget would turn the rectangle inside out. At width 10 with margins
    // of 8 on both sides, left is 8 and right 2, so right becomes 8 and the width 0.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void SWindow::Move(const CRect* rc)
{
    if (!rc) {
        m_floating = false;
        RequestRelayout();
        return;
    }
    InvalidateRect(m_rcWindow);
    // Set before OnRelayout so that later layouts leave this rectangle alone and only arrange the
    // children inside it. Move(nullptr) clears the flag.
    m_floating = true;
    OnRelayout(*rc);
    Invalidate();
}

void SWindow::Move(int x, int y, int cx, int cy)
{
    // A negative size keeps the present one: Move(5, 5, -1, 30) on a widget 100 wide gives the
    // rectangle 5, 5, 105, 35.
    CRect rc(x, y, x + (cx < 0 ? m_rcWindow.Width() : cx), y + (cy < 0 ? m_rcWindow.Height() : cy));
    Move(&rc);
}

CSize SWindow::MeasureContent()
{
    CSize sz;
    if (!m_text.empty()) {
        IRenderTarget* rt = MeasureTarget();
        IFontS* font = GetFont();
        if (rt && font) {
            SAutoRefPtr<IRenderObj> old;
            rt->SelectObject(font, &old);
            if (m_style.multiLines) {
                // DT_WORDBREAK is left out here, so lines break only at the line breaks in the
                // text, and the width is that of the longest line.
                CRect rc(0, 0, 0x7FFF, 0);
                rt->DrawText(m_text.c_str(), (int)m_text.size(), &rc, DT_CALCRECT | DT_NOPREFIX);
                sz = rc.Size();
            } else {
                rt->MeasureText(m_text.c_str(), (int)m_text.size(), &sz);
            }
            rt->SelectObject(old);
        }
    }
    if (m_skin) {
        CSize s = m_skin->GetSkinSize();
        sz.cx = std::max<LONG>(sz.cx, s.cx);
        sz.cy = std::max<LONG>(sz.cy, s.cy);
    }
    return sz;
}

// What the layout arithmetic needs to know of this widget as a child.
LayoutItem SWindow::LayoutItemFor() const
{
    LayoutItem it;
    it.pos = m_pos;
    it.widthSpec = m_widthSpec;
    it.heightSpec = m_heightSpec;
    // A hidden widget with m_display set still keeps its place in the layout.
    it.takesSpace = m_visible || m_display;
    it.floating = m_floating;
    return it;
}

// Returns the outer size, with margin and inset included. An explicit width or height wins over
// one from "pos", and when both sizes are fixed nothing is measured. A fixed size is already the
// outer one, so neither inset nor margin is added to it.
CSize SWindow::GetDesiredSize()
{
    // A "pos" that gives sizes ("x,y,@w,@h") fixes them, also where a box places the widget.
    int fixedW = m_widthSpec, fixedH = m_heightSpec;
    if (m_pos.count == 4) {
        if (m_pos.item[2].type == POS_SIZE && fixedW < 0) fixedW = m_pos.item[2].value;
        if (m_pos.item[3].type == POS_SIZE && fixedH < 0) fixedH = m_pos.item[3].value;
    }
    if (fixedW >= 0 && fixedH >= 0) return CSize(fixedW, fixedH);
    CSize content;
    if (!m_children.empty()) {
        std::vector<LayoutItem> items(m_children.size());
        for (size_t i = 0; i < m_children.size(); ++i) {
            items[i] = m_children[i]->LayoutItemFor();
            items[i].desired = m_children[i]->GetDesiredSize();
        }
        content = MeasureChildren(m_layout, items);
    }
    CSize own = MeasureContent();
    content.cx = std::max<LONG>(content.cx, own.cx);
    content.cy = std::max<LONG>(content.cy, own.cy);
    const CRect& in = m_style.inset;
    const CRect& m = m_style.margin;
    // With content 50 wide, insets of 4 and margins of 1 on each side, the width is 50 + 8 + 2 =
    // 60.
    CSize sz(content.cx + in.left + in.right + m.left + m.right, content.cy + in.top + in.bottom + m.top + m.bottom);
    if (fixedW >= 0) sz.cx = fixedW;
    if (fixedH >= 0) sz.cy = fixedH;
    return sz;
}

void SWindow::RequestRelayout()
{
    if (m_container) m_container->OnWidgetRelayout();
}

// The old and new areas are both marked for repainting before the rectangle changes. OnSize runs
// only for a new size, but the children are arranged even when nothing moved, since their own
// specs or visibility may have changed.
void SWindow::OnRelayout(const CRect& rc)
{
    CSize oldSize = m_rcWindow.Size();
    if (rc != m_rcWindow && m_container && IsVisible(TRUE)) {
        m_container->OnWidgetInvalidate(m_rcWindow);
        m_container->OnWidgetInvalidate(rc);
    }
    m_rcWindow = rc;
    if (!(oldSize == rc.Size())) OnSize(rc.Size());
    UpdateChildrenPosition();
}

void SWindow::UpdateChildrenPosition()
{
    if (m_children.empty()) return;
    std::vector<LayoutItem> items(m_children.size());
    bool needDesired = m_layout.kind != LAYOUT_ABSOLUTE;
    for (size_t i = 0; i < m_children.size(); ++i) {
        SWindow* c = m_children[i];
        LayoutItem& it = items[i];
        it = c->LayoutItemFor();
        it.result = c->m_rcWindow;
        // A hidden child that takes no space is measured and placed when it is shown: a
        // window's hidden bars cost nothing (no skin decoded) until they first appear.
        if (!it.takesSpace) continue;
        // In an absolute layout, a child with a four-part "pos" or with both sizes given needs no
        // measuring, which saves walking its subtree. Other layout kinds need the desired size of
        // every child that takes space.
        bool sized =
            c->m_pos.count == 4 || (c->m_widthSpec != SIZE_WRAP_CONTENT && c->m_heightSpec != SIZE_WRAP_CONTENT);
        if (needDesired || !sized) it.desired = c->GetDesiredSize();
    }
    // Children go inside the inset, which the widget's desired size already counts.
    CRect area = GetClientRect();
    area.DeflateRect(m_style.inset);
    if (area.right < area.left) area.right = area.left;
    if (area.bottom < area.top) area.bottom = area.top;
    ArrangeChildren(m_layout, area, items);
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (!items[i].takesSpace) continue;
        // A floating child keeps the rectangle given to Move, but its own children still have to
        // be arranged.
        if (items[i].floating)
            m_children[i]->UpdateChildrenPosition();
        else
            m_children[i]->OnRelayout(items[i].result);
    }
}

// ---- state -------------------------------------------------------------------------------

void SWindow::SetVisible(BOOL visible, BOOL update)
{
    if (m_visible == !!visible) return;
    // Must come before m_visible changes, because InvalidateRect ignores hidden widgets. For the
    // same reason the Invalidate further down matters only when showing.
    if (!visible) InvalidateRect(m_rcWindow);
    m_visible = !!visible;
    // Keeps the recorded attribute in step with the flag. Passing TRUE for loading prevents a
    // second layout and repaint request.
    SetAttribute(L"visible", visible ? L"1" : L"0", TRUE);
    OnShowWindow(visible);
    if (!visible && m_container) {
        // A hidden widget keeps neither the capture nor the focus.
        if (m_container->GetWidgetCapture() == m_swnd) m_container->OnReleaseWidgetCapture(m_swnd);
        if (m_container->GetWidgetFocus() == m_swnd) m_container->OnSetWidgetFocus(0);
    }
    // With m_display set the widget holds its place either way, so its siblings need not move.
    if (!m_display) RequestRelayout();
    Invalidate();
    if (update) Update();
}

bool SWindow::IsVisible(BOOL checkParent) const
{
    if (!m_visible) return false;
    if (checkParent && m_parent) return m_parent->IsVisible(TRUE);
    return true;
}

void SWindow::EnableWindow(BOOL enable, BOOL update)
{
    ModifyState(enable ? 0 : WndState_Disable, enable ? WndState_Disable : 0, TRUE);
    if (!enable && m_container && m_container->GetWidgetCapture() == m_swnd)
        m_container->OnReleaseWidgetCapture(m_swnd);
    if (update) Update();
}

// Disabling a parent disables its subtree without touching the children's own flags, so each child
// returns to its own state when the parent is enabled again.
bool SWindow::IsDisabled(BOOL checkParent) const
{
    if (m_state & WndState_Disable) return true;
    return checkParent && m_parent && m_parent->IsDisabled(TRUE);
}

void SWindow::SetCheck(BOOL check) { ModifyState(check ? WndState_Check : 0, check ? 0 : WndState_Check, TRUE); }

DWORD SWindow::ModifyState(DWORD add, DWORD remove, BOOL update)
{
    DWORD old = m_state;
    // Bits are removed before others are added, so a bit named in both arguments ends up set.
    m_state = (m_state & ~remove) | add;
    if (update && old != m_state) Invalidate();
    return old;
}

void SWindow::SetWindowText(const SStringW& text)
{
    m_text = text;
    for (auto& a : m_attrs)
        if (EqualsNoCase(a.first, L"text")) a.second = text;
    // Only a widget whose size follows its text needs a new layout: one placed by hand, or by
    // a four-part "pos", keeps its size.
    const bool sizedByContent = m_widthSpec == SIZE_WRAP_CONTENT || m_heightSpec == SIZE_WRAP_CONTENT;
    if (sizedByContent && !m_floating && m_pos.count != 4) RequestRelayout();
    Invalidate();
}

void SWindow::SetToolTipText(const SStringW& tip)
{
    m_tip = tip;
    if (m_container) m_container->UpdateWidgetTooltip(m_swnd);
}

IFontS* SWindow::GetFont() const
{
    SUiDef* def = GetUiDefPtr();
    return def ? def->GetFont(m_style.font) : nullptr;
}

// ---- painting ----------------------------------------------------------------------------

void SWindow::Invalidate() { InvalidateRect(m_rcWindow); }

void SWindow::InvalidateRect(const CRect& rc)
{
    if (!m_container || rc.IsRectEmpty() || !IsVisible(TRUE)) return;
    m_container->OnWidgetInvalidate(rc);
}

void SWindow::Update()
{
    if (m_container) m_container->OnWidgetUpdateNow(m_rcWindow);
}

// Paints back to front: background, content, children in list order, then the margin on top. The
// target travels in the message's WPARAM, which ProcessSwndMessage casts back. Clipping goes to
// the part of the widget that is dirty, and children are further limited to the client rectangle,
// so they cannot paint over the margin.
void SWindow::DrawTree(IRenderTarget* rt, const CRect& dirty)
{
    if (!m_visible) return;
    CRect area;
    if (!area.IntersectRect(m_rcWindow, dirty)) return;
    rt->PushClipRect(&area);
    SendSwndMessage(WM_ERASEBKGND, (WPARAM)rt);
    SendSwndMessage(WM_PAINT, (WPARAM)rt);
    CRect inner;
    if (inner.IntersectRect(GetClientRect(), area)) {
        // A child may be destroyed by a paint handler: hold the list steady.
        std::vector<SWindow*> children = m_children;
        for (SWindow* c : children) c->AddRef();
        for (SWindow* c : children) {
            if (!c->m_destroyed) c->DrawTree(rt, inner);
            c->Release();
        }
    }
    SendSwndMessage(WM_NCPAINT, (WPARAM)rt);
    rt->PopClip();
}

bool SWindow::CoversOpaque(const CRect& rc) const
{
    if (!m_visible || m_destroyed) return false;
    if (PaintsOpaque(rc)) return true;
    // Children paint inside this widget's client only.
    if (!GetClientRect().ContainsRect(rc)) return false;
    for (const SWindow* c : m_children)
        if (c->CoversOpaque(rc)) return true;
    return false;
}

BOOL SWindow::OnEraseBkgnd(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    if (m_style.crBkgnd != CR_INVALID) rt->FillSolidRect(&rc, m_style.crBkgnd);
    if (m_skin) m_skin->Draw(rt, rc, GetSkinStateIndex());
    return TRUE;
}

void SWindow::OnPaint(IRenderTarget* rt)
{
    if (!m_text.empty()) DrawWindowText(rt, m_text, GetClientRect());
}

void SWindow::OnNcPaint(IRenderTarget* rt)
{
    const CRect& m = m_style.margin;
    if (m.IsRectNull()) return;
    CRect w = m_rcWindow;
    // The top and bottom bands span the full width and the side bands fit between them, so no
    // corner is painted twice. For a 100 by 50 widget with margins of 2, the side bands run from 2
    // to 48.
    CRect bands[4] = {CRect(w.left, w.top, w.right, w.top + m.top),
                      CRect(w.left, w.bottom - m.bottom, w.right, w.bottom),
                      CRect(w.left, w.top + m.top, w.left + m.left, w.bottom - m.bottom),
                      CRect(w.right - m.right, w.top + m.top, w.right, w.bottom - m.bottom)};
    for (auto& b : bands) {
        if (b.IsRectEmpty()) continue;
        if (m_ncSkin) {
            // The skin is drawn at full window size and clipped to each band, so that its parts
            // line up around the frame.
            rt->PushClipRect(&b);
            m_ncSkin->Draw(rt, w, GetSkinStateIndex());
            rt->PopClip();
        } else if (m_style.crBorder != CR_INVALID) {
            rt->FillSolidRect(&b, m_style.crBorder);
        }
    }
}

void SWindow::DrawWindowText(IRenderTarget* rt, const SStringW& text, CRect rc)
{
    rc.DeflateRect(m_style.inset);
    if (rc.IsRectEmpty() || text.empty()) return;
    IFontS* font = GetFont();
    SAutoRefPtr<IRenderObj> oldFont;
    if (font) rt->SelectObject(font, &oldFont);
    COLORREF32 oldColor = rt->SetTextColor(IsDisabled(TRUE) ? m_style.crTextDisable : m_style.crText);
    UINT fmt = m_style.GetTextFormat();
    // Vertical placing for multi-line text: the text is first measured, then the top is moved
    // down. With 100 available and 40 needed, extra is 60, so centred text starts 30 lower and
    // bottom text 60 lower. Text that is too tall keeps its top visible.
    if (m_style.multiLines && m_style.textMode < 0 && m_style.valign != DT_TOP) {
        CRect calc = rc;
        rt->DrawText(text.c_str(), (int)text.size(), &calc, fmt | DT_CALCRECT);
        int extra = rc.Height() - calc.Height();
        if (extra > 0) rc.top += m_style.valign == DT_VCENTER ? extra / 2 : extra;
    }
    rt->DrawText(text.c_str(), (int)text.size(), &rc, fmt);
    rt->SetTextColor(oldColor);
    if (oldFont) rt->SelectObject(oldFont);
}

// The order of the tests sets the priority: disabled hides pushed or checked, which hides hover.
// Skins and the colour tables in SButton::OnPaint depend on these numbers.
int SWindow::GetSkinStateIndex() const
{
    if (IsDisabled(TRUE)) return 3;
    if (m_state & (WndState_PushDown | WndState_Check)) return 2;
    if (m_state & WndState_Hover) return 1;
    return 0;
}

// ---- input -------------------------------------------------------------------------------

SWND SWindow::SetCapture() { return m_container ? m_container->OnSetWidgetCapture(m_swnd) : 0; }

void SWindow::ReleaseCapture()
{
    if (m_container) m_container->OnReleaseWidgetCapture(m_swnd);
}

void SWindow::SetFocus()
{
    if (m_container) m_container->OnSetWidgetFocus(m_swnd);
}

void SWindow::KillFocus()
{
    if (m_container && m_container->GetWidgetFocus() == m_swnd) m_container->OnSetWidgetFocus(0);
}

bool SWindow::IsFocused() const { return m_container && m_container->GetWidgetFocus() == m_swnd; }

SWindow* SWindow::HitTest(const CPoint& pt)
{
    // Children are tried last to first, the reverse of the paint order, so the topmost one gets
    // the hit. A child is not found outside its parent's rectangle. A message-transparent widget
    // lets the point through, but its children can still be hit.
    if (!m_visible || !m_rcWindow.PtInRect(pt)) return nullptr;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (SWindow* h = (*it)->HitTest(pt)) return h;
    return m_msgTransparent ? nullptr : this;
}

bool SWindow::SetTimer(char id, UINT elapse)
{
    return m_container && m_container->OnSetWidgetTimer(m_swnd, id, elapse);
}

void SWindow::KillTimer(char id)
{
    if (m_container) m_container->OnKillWidgetTimer(m_swnd, id);
}

BOOL SWindow::OnSetCursor(const CPoint&)
{
    if (m_style.cursor.empty()) return FALSE;
    SApplication* app = SApplication::getSingletonPtr();
    HCURSOR c = app ? app->LoadCursor(m_style.cursor) : nullptr;
    if (!c) return FALSE;
    ::SetCursor(c);
    return TRUE;
}

// The flag is recorded in either case, but a repaint is requested only when a skin can show the
// change. SButton overrides this because its plain face changes too.
void SWindow::OnMouseHover(UINT, CPoint) { ModifyState(WndState_Hover, 0, m_skin != nullptr); }

void SWindow::OnMouseLeave() { ModifyState(0, WndState_Hover, m_skin != nullptr); }

// ---- events ------------------------------------------------------------------------------

BOOL SWindow::FireEvent(SEvtArgs& evt)
{
    // Handlers may destroy this widget or its ancestors, so each of them is held by a reference
    // until the event has finished its way up.
    AddRef();
    m_evtSet.FireEvent(evt);
    if (evt.bubbleUp) {
        std::vector<SWindow*> chain;
        for (SWindow* p = m_parent; p; p = p->m_parent) {
            p->AddRef();
            chain.push_back(p);
        }
        // Copied now because DestroyWindow clears m_container. Clearing bubbleUp in any handler
        // stops the climb and keeps the event from the host, as does destroying the widget on the
        // way.
        ISwndContainer* host = m_container;
        for (SWindow* p : chain) {
            if (!evt.bubbleUp) break;
            p->OnRelayEvent(evt);
        }
        if (evt.bubbleUp && host && !m_destroyed) host->OnFireEventToHost(&evt);
        for (SWindow* p : chain) p->Release();
    }
    BOOL handled = evt.handled > 0;
    Release();
    return handled;
}

BOOL SWindow::FireCommand()
{
    EventCmd evt(this);
    return FireEvent(evt);
}

// ---- messages ----------------------------------------------------------------------------

LRESULT SWindow::SendSwndMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL* handled)
{
    LRESULT result = 0;
    // A handler may destroy the widget, so it is held for the length of the call; after Release
    // only local values are used.
    AddRef();
    BOOL h = ProcessSwndMessage(msg, wp, lp, result);
    Release();
    if (handled) *handled = h;
    return result;
}

BOOL SWindow::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    // These macros keep the sign, so a point left of or above the origin stays negative, as can
    // happen while the mouse is captured.
    CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    switch (msg) {
    case WM_PAINT: OnPaint((IRenderTarget*)wp); return TRUE;
    case WM_ERASEBKGND: result = OnEraseBkgnd((IRenderTarget*)wp); return TRUE;
    case WM_NCPAINT: OnNcPaint((IRenderTarget*)wp); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown((UINT)wp, pt); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp((UINT)wp, pt); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk((UINT)wp, pt); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown((UINT)wp, pt); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp((UINT)wp, pt); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove((UINT)wp, pt); return TRUE;
    // The wheel distance is signed, hence the cast to short. Wheel, key and cursor messages report
    // what their handler returns, while the other cases count as handled once they have been
    // dispatched.
    case WM_MOUSEWHEEL: result = OnMouseWheel(LOWORD(wp), (short)HIWORD(wp), pt); return (BOOL)result;
    case WM_MOUSEHOVER: OnMouseHover((UINT)wp, pt); return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    case WM_KEYDOWN: return OnKeyDown((UINT)wp, LOWORD(lp), HIWORD(lp));
    case WM_KEYUP: return OnKeyUp((UINT)wp, LOWORD(lp), HIWORD(lp));
    case WM_CHAR: return OnChar((UINT)wp, LOWORD(lp), HIWORD(lp));
    case WM_SETFOCUS: OnSetFocus((SWND)wp); return TRUE;
    case WM_KILLFOCUS: OnKillFocus((SWND)wp); return TRUE;
    case WM_TIMER: OnTimer((char)wp); return TRUE;
    case WM_SETCURSOR: result = OnSetCursor(pt); return (BOOL)result;
    case WM_DESTROY: OnDestroy(); return TRUE;
    }
    return FALSE;
}

}  // namespace SOUI
