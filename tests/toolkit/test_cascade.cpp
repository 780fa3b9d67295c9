// Building widgets from layout XML: the attribute cascade (tag defaults, style class, own
// attributes), value references, unknown tags and classes, lookups and the class test.
#include <gtest/gtest.h>
#include "souistd.h"
#include "test_support.h"

using namespace SOUI;
using testsupport::LogCapture;

namespace {

// A tag derived from imgbtn, for checking that tag defaults and class tests follow the base
// classes.
class TestBtn : public SImageButton {
    SOUI_CLASS_NAME(TestBtn, SImageButton, L"testbtn")
};

// A text widget under its own tag, so that defaults which name a style class can be tested apart
// from those of plain text.
class ClassedText : public SStatic {
    SOUI_CLASS_NAME(ClassedText, SStatic, L"classedtext")
};

// Each test gets a fresh root window and adds widgets to it from XML. The application and its
// style definitions are shared by the tests; the window tree is not.
class CascadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SApplication::getSingleton().RegisterWindowClass<TestBtn>();
        SApplication::getSingleton().RegisterWindowClass<ClassedText>();
        // Attach takes over the reference from new without adding another.
        root.Attach(new SWindow());
    }
    void TearDown() override
    {
        root->DestroyWindow();
        // Detach clears the pointer without a Release, so the smart pointer does not release the
        // window once more after DestroyWindow. It has to come second, as DestroyWindow is called
        // through the pointer.
        root.Detach();
    }
    SWindow* Build(const wchar_t* xml)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(root->CreateChildrenFromXml(xml));
        // New children go to the end, so the last one is what this XML made. If the XML holds
        // several siblings, only the last is returned.
        return root->GetChild(root->GetChildrenCount() - 1);
    }
    SAutoRefPtr<SWindow> root;
};

}  // namespace

TEST_F(CascadeTest, TagDefaultsThenClassThenOwnAttributes)
{
    // The rows add one layer of the cascade at a time, and focusable flips whenever the stronger
    // layer disagrees with the one beneath. The widgets pile up under the same root, which is
    // harmless because Build returns the newest.
    struct {
        const wchar_t* xml;
        bool focusable;
    } cases[] = {
        {L"<button/>", true},                                      // the widget's own default
        {L"<imgbtn/>", false},                                     // the tag's default attributes
        {L"<imgbtn class='normalimgbtn'/>", true},                 // the class beats the tag defaults
        {L"<imgbtn class='normalimgbtn' focusable='0'/>", false},  // own attributes beat the class
        {L"<testbtn/>", false},                                    // a derived tag gets its base tag's defaults
    };
    for (auto& c : cases) {
        SWindow* w = Build(c.xml);
        ASSERT_NE(nullptr, w);
        // The pointer difference is the row's index, counted from 0: a failure in the third row
        // prints case 2.
        EXPECT_EQ(c.focusable, w->IsFocusable()) << "case " << (&c - cases);
    }
}

TEST_F(CascadeTest, DerivedTagDefaultsOverrideBaseAndClassFromDefaults)
{
    SWindow* b = Build(L"<testbtn/>");
    // This colour has to come from testbtn's own defaults, which are laid over those it takes from
    // imgbtn.
    EXPECT_EQ(RGBA(0x10, 0x20, 0x30, 255), b->GetStyle().crText);
    // The tag's defaults name a class; the class's colours apply, then the tag's own font.
    SWindow* t = Build(L"<classedtext/>");
    EXPECT_EQ(RGBA(0, 255, 255, 255), t->GetStyle().crBkgnd);
    EXPECT_EQ(RGBA(255, 0, 0, 255), t->GetStyle().crBorder);
    EXPECT_EQ(CRect(3, 3, 3, 3), t->GetStyle().margin);
    // The style keeps its font as a description, so it must be resolved before size and face can
    // be compared.
    EXPECT_EQ(18, GetUiDefPtr()->ResolveFontDesc(t->GetStyle().font).size);
    EXPECT_EQ(L"微软雅黑", GetUiDefPtr()->ResolveFontDesc(t->GetStyle().font).face);
    // An explicit class replaces the one of the defaults.
    SWindow* u = Build(L"<classedtext class='normalbtn'/>");
    // No background at all shows that the two classes are not merged: the one named in the
    // defaults would have left RGBA(0, 255, 255, 255) here.
    EXPECT_EQ(CR_INVALID, u->GetStyle().crBkgnd);
    EXPECT_EQ(0x25, u->GetStyle().textMode);
    EXPECT_EQ(L"hand", u->GetStyle().cursor);
}

TEST_F(CascadeTest, FontsResolveOverTheDefault)
{
    SUiDef* def = GetUiDefPtr();
    FontDesc d = def->ResolveFontDesc(L"");
    EXPECT_EQ(L"宋体", d.face);
    EXPECT_EQ(14, d.size);
    FontDesc m = def->ResolveFontDesc(L"magnifier");
    EXPECT_EQ(12, m.size);
    // The description gives only a size, so the face is filled in from the default font.
    FontDesc s = def->ResolveFontDesc(L"size:18");
    EXPECT_EQ(L"宋体", s.face);
    EXPECT_EQ(18, s.size);
    ASSERT_NE(nullptr, def->GetFont(L"size:18"));
    EXPECT_EQ(def->GetFont(L"size:18"), def->GetFont(L"size:18,face:宋体"));  // cached by what it resolves to
    // A negative lfHeight makes GDI match the character height instead of the cell height, so size
    // 18 is stored as -18.
    EXPECT_EQ(-18, def->GetFont(L"size:18")->GetLogFont().lfHeight);
}

TEST_F(CascadeTest, ValueReferencesAndRuntimeAttributes)
{
    // The @string and @color references are replaced by the values they name while the widget is
    // built, so the getters show no trace of them.
    SWindow* w = Build(L"<text name='t' text='@string/title' colorBkgnd='@color/red'/>");
    EXPECT_EQ(L"截图", w->GetWindowText());
    EXPECT_EQ(RGBA(255, 0, 0, 255), w->GetStyle().crBkgnd);
    EXPECT_EQ(L"t", SStringW(w->GetName()));

    EXPECT_EQ(S_OK, w->SetAttribute(L"colorBkgnd", L"rgba(22,22,22,180)"));
    EXPECT_EQ(RGBA(22, 22, 22, 180), w->GetStyle().crBkgnd);
    // Attribute names are matched without regard to case, and the text comes back as it was given
    // rather than rebuilt from the colour.
    EXPECT_EQ(L"rgba(22,22,22,180)", w->GetAttribute(L"COLORBKGND"));
    // The result tells three cases apart: S_OK for a value that was applied, E_FAIL for a known
    // attribute with a value that cannot be parsed, and S_FALSE for an attribute the widget does
    // not know.
    EXPECT_EQ(E_FAIL, w->SetAttribute(L"colorBkgnd", L"nonsense"));
    EXPECT_EQ(S_FALSE, w->SetAttribute(L"base_size", L"11,11"));  // not ours: kept for GetAttribute
    EXPECT_EQ(L"11,11", w->GetAttribute(L"base_size"));
    EXPECT_EQ(S_OK, w->SetAttribute(L"class", L"normalbtn"));  // a class applied at run time
    EXPECT_EQ(RGBA(0x38, 0x5e, 0x8b, 255), w->GetStyle().crText);
    EXPECT_TRUE(w->GetAttribute(L"never_set").empty());
}

TEST_F(CascadeTest, UnknownTagsAndClassesAreLoggedAndSkipped)
{
    LogCapture log;
    // Three elements stand at the top level, and two survive. The unknown tag takes its whole
    // subtree with it, so inner is lost although window is a known tag. An unknown class or skin
    // costs only that attribute, and b is still created.
    root->CreateChildrenFromXml(
        L"<window name='a'/>"
        L"<snapshotctrl name='lower'><window name='inner'/></snapshotctrl>"
        L"<window name='b' class='no_such_class' skin='no_such_skin'/>");
    EXPECT_NE(nullptr, root->FindChildByName(L"a"));
    EXPECT_NE(nullptr, root->FindChildByName(L"b"));
    EXPECT_EQ(nullptr, root->FindChildByName(L"lower"));
    EXPECT_EQ(nullptr, root->FindChildByName(L"inner"));
    EXPECT_EQ(2u, root->GetChildrenCount());
    EXPECT_TRUE(log.Contains(L"unknown tag [snapshotctrl]"));
    EXPECT_TRUE(log.Contains(L"no_such_class"));
    EXPECT_TRUE(log.Contains(L"no_such_skin"));
    // This line is written by the failed lookup of lower above, so the check has to come after it.
    EXPECT_TRUE(log.Contains(L"no widget named [lower]"));
    EXPECT_EQ(nullptr, root->FindChildByName(L"b")->GetSkin());
}

TEST_F(CascadeTest, LookupsAndTheClassTest)
{
    root->CreateChildrenFromXml(
        L"<window name='outer' id='5'><testbtn name='deep' id='31'/><text name='label' id='32'/></window>");
    // deep is a grandchild of root: the unlimited search reaches it, while the search with depth 1
    // further down stops at outer.
    SWindow* deep = root->FindChildByName(L"deep");
    ASSERT_NE(nullptr, deep);
    EXPECT_EQ(deep, root->FindChildByID(31));
    EXPECT_EQ(nullptr, root->FindChildByName(L"deep", 1));  // depth 1: direct children only
    EXPECT_TRUE(deep->IsClass(L"testbtn"));
    EXPECT_TRUE(deep->IsClass(L"imgbtn"));
    EXPECT_TRUE(deep->IsClass(L"button"));
    EXPECT_TRUE(deep->IsClass(L"window"));
    EXPECT_FALSE(deep->IsClass(L"text"));
    EXPECT_FALSE(deep->IsClass(L"Imgbtn"));  // tags are case-sensitive
    // The typed lookups test the class before they cast. deep is a TestBtn and so passes as an
    // SImageButton, but asking for an SStatic gives null instead of a wrongly typed pointer.
    EXPECT_NE(nullptr, root->FindChildByName2<SImageButton>(L"deep"));
    EXPECT_EQ(nullptr, root->FindChildByName2<SStatic>(L"deep"));
    EXPECT_NE(nullptr, root->FindChildByName2<SStatic>(L"label"));
    EXPECT_NE(nullptr, root->FindChildByID2<TestBtn>(31));
}

TEST_F(CascadeTest, ResourcesThatAreMissingGiveNull)
{
    // The capture has to exist before the first failing load, or the message checked near the end
    // would be missed.
    LogCapture log;
    SApplication& app = SApplication::getSingleton();
    IBitmapS* img = app.LoadImage(L"PNG:IDB_NOT_THERE");
    EXPECT_EQ(nullptr, img);
    EXPECT_EQ(nullptr, app.LoadImage(L"no colon"));
    EXPECT_EQ(nullptr, app.LoadImage(L"imgx:png_small_icons"));
    EXPECT_EQ(nullptr, GetUiDefPtr()->GetSkin(L"skin_c19"));
    EXPECT_EQ(nullptr, app.LoadCursor(L"opt3_1"));
    EXPECT_NE(nullptr, app.LoadCursor(L"hand"));
    EXPECT_NE(nullptr, app.LoadCursor(L"SIZEALL"));
    EXPECT_EQ(nullptr, app.CreateWindowByName(L"SnapshotCtrl"));
    // A skin whose image is missing exists but has no size and draws nothing.
    ISkinObj* missing = GetUiDefPtr()->GetSkin(L"skin_missing");
    ASSERT_NE(nullptr, missing);
    EXPECT_EQ(CSize(0, 0), missing->GetSkinSize());
    SAutoRefPtr<IRenderTarget> rt;
    app.GetRenderFactory()->CreateRenderTarget(&rt, 4, 4);
    // The skin is drawn over the whole 4 x 4 target, so a pixel of 0 at (1, 1) shows that nothing
    // was painted.
    missing->Draw(rt, CRect(0, 0, 4, 4), 0);
    EXPECT_EQ(0u, testsupport::PixelAt((IBitmapS*)rt->GetCurrentObject(OT_BITMAP), 1, 1));
    EXPECT_TRUE(log.Contains(L"IDB_NOT_THERE"));
    pugi::xml_document doc;
    EXPECT_FALSE(app.LoadXmlDocument(doc, L"LAYOUT:XML_NONE"));
}
