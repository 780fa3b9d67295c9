/*
 * Lets widgets carry base values in their layout attributes and derives the real attributes from
 * them for the scale of the monitor they are on. A widget offers each attribute to its
 * BaseAttributes first; a name found in the rule table is stored unscaled, converted, and set
 * through SetScaledAttribute, which goes straight to the base class. When the switch-screen event
 * arrives, the widget is asked to apply its base values again. Since conversion starts from the
 * stored text each time, repeated switches do not add up rounding errors.
 */
#include "self_adaption.h"

#include "editor_events.h"
#include "host_scale.h"

using namespace SOUI;
namespace sa = scale_attributes;

namespace {

// These wrappers fix the last argument of Pos4, because a rule holds a plain function of the base
// text and the factor.
std::wstring Pos4ScaledY(const std::wstring& base, float f) { return sa::Pos4(base, f, true); }
std::wstring Pos4FixedY(const std::wstring& base, float f) { return sa::Pos4(base, f, false); }
// The factor is ignored: the rule only passes the value on under another attribute name.
std::wstring SkinAsIs(const std::wstring& base, float) { return base; }
// The skin drawn for the step when the skins define one, else the name as it is.
std::wstring SkinForStepIfDefined(const std::wstring& base, float f)
{
    const std::wstring stepped = sa::SkinForStep(base, f);
    SUiDef* def = GetUiDefPtr();
    return def && def->GetSkin(stepped) ? stepped : base;
}

// Each member's base attributes, in the order they are applied again.
const BaseAttributeRule kImageButtonRules[] = {
    {L"base_size", L"size", &sa::SizeKeepingWrap, false},
    {L"base_skin", L"skin", &SkinAsIs, true},
};
// A row holds the name taken from the layout, the attribute set from it, the conversion, and
// whether it is set as if loading. Values set that way need the relayout that ReapplyAll asks for.
const BaseAttributeRule kBoxRules[] = {
    {L"base_pos", L"pos", &Pos4ScaledY, true},
};
const BaseAttributeRule kTextRules[] = {
    {L"base_pos", L"pos", &Pos4FixedY, false},
    {L"base_font", L"font", &sa::Font, true},
};
const BaseAttributeRule kSeparatorRules[] = {
    {L"base_pos", L"pos", &sa::TextAndScaled, true},
    {L"base_size", L"size", &sa::TextAndScaled, true},
    {L"base_skin", L"skin", &sa::SkinForStep, true},
};
// The three skin rows use the same name for source and target. That works only because the
// converted value bypasses Take; otherwise it would be stored as the new base and converted again.
const BaseAttributeRule kSliderRules[] = {
    {L"base_pos", L"pos", &sa::TextAndScaled, true},           {L"base_size", L"size", &sa::Size, true},
    {L"bkgndSkin", L"bkgndSkin", &SkinForStepIfDefined, true}, {L"posSkin", L"posSkin", &SkinForStepIfDefined, true},
    {L"thumbSkin", L"thumbSkin", &SkinForStepIfDefined, true},
};
const BaseAttributeRule kComboRules[] = {
    {L"base_pos", L"pos", &sa::TextAndScaled, true},
    {L"base_drop_height", L"dropHeight", &sa::Number, false},
    {L"base_font", L"font", &sa::FontOfTwoParts, true},
    {L"base_size", L"size", &sa::Size, true},
};

// Takes the length from the array's type, so a row added to a table is counted without further
// changes.
template <size_t N>
constexpr size_t Count(const BaseAttributeRule (&)[N])
{
    return N;
}

bool IsOffWord(const SStringW& v) { return EqualsNoCase(v, L"0") || EqualsNoCase(v, L"false"); }

}  // namespace

// ---- the stored values -----------------------------------------------------------------------

BaseAttributes::BaseAttributes(SWindow* owner, SelfAdaptionInterface* target, const BaseAttributeRule* rules,
                               size_t count, bool followSwitches)
    : owner_(owner), target_(target), rules_(rules), count_(count), stored_(count)
{
    // Without the subscription, a screen switch does not reach this object through the notify
    // centre, and the destructor has nothing to undo.
    if (!followSwitches) return;
    if (SNotifyCenter* centre = SNotifyCenter::getSingletonPtr()) {
        // Whichever widget comes first registers the event; the later ones find it there and only
        // subscribe.
        if (!centre->IsEventRegistered(kEventSwitchScreen)) centre->AddEvent(kEventSwitchScreen);
        subscribed_ = centre->SubscribeEvent(kEventSwitchScreen, &BaseAttributes::OnSwitchScreen, this);
    }
}

BaseAttributes::~BaseAttributes()
{
    // The subscription points at this object, so it must end here, or the next switch would call
    // into a destroyed widget. The centre is fetched again because it may already be gone.
    if (!subscribed_) return;
    if (SNotifyCenter* centre = SNotifyCenter::getSingletonPtr())
        centre->UnsubscribeEvent(kEventSwitchScreen, &BaseAttributes::OnSwitchScreen, this);
}

bool BaseAttributes::Take(const SStringW& name, const SStringW& value)
{
    for (size_t i = 0; i < count_; ++i) {
        if (!EqualsNoCase(name, rules_[i].name)) continue;
        // An empty value leaves the earlier one in place but still counts as taken, so the base
        // class never sees the name.
        if (!value.empty()) {
            stored_[i] = value;
            Apply(i);
        }
        return true;
    }
    return false;
}

void BaseAttributes::ApplyAll()
{
    for (size_t i = 0; i < count_; ++i) Apply(i);
}

void BaseAttributes::ReapplyAll()
{
    ApplyAll();
    // Values set as while loading ask for no layout of their own; the new sizes need one.
    owner_->RequestRelayout();
    owner_->Invalidate();
}

std::wstring BaseAttributes::Stored(const wchar_t* name) const
{
    // An unknown name and a rule without a value both give an empty string.
    for (size_t i = 0; i < count_; ++i)
        if (EqualsNoCase(name, rules_[i].name)) return stored_[i];
    return std::wstring();
}

float BaseAttributes::Factor(ScaleBy by) const
{
    // Asked for on every call instead of being kept, so applying again after a switch uses the
    // scale that holds then.
    const MonitorScale scale = ScaleOf(owner_);
    return by == ScaleBy::WidthRatio ? scale.widthRatio : scale.step;
}

void BaseAttributes::Apply(size_t rule)
{
    // A rule that was never given a value, or whose conversion yields nothing, leaves the widget's
    // attribute as it is.
    if (stored_[rule].empty()) return;
    const BaseAttributeRule& r = rules_[rule];
    const std::wstring value = r.scale(stored_[rule], Factor(r.by));
    if (value.empty()) return;
    target_->SetScaledAttribute(r.target, value, r.loading ? TRUE : FALSE);
}

bool BaseAttributes::OnSwitchScreen(SEvtArgs*)
{
    // Goes through the target rather than calling ReapplyAll directly, so the widget's own
    // implementation decides what is applied again.
    target_->ReapplyBaseAttributes();
    return true;
}

// ---- the members -----------------------------------------------------------------------------

SelfAdaptionImageButton::SelfAdaptionImageButton() : SelfAdaptionButton(kImageButtonRules) {}

// Extra runs after the rules and before the base class, so it must be empty or a complete
// statement. SetScaledAttribute names Base explicitly, which keeps converted values out of Take.
#define SELF_ADAPTION_MEMBER(Class, Base, Rules, Extra)                                          \
    Class::Class() : base_(this, this, Rules, Count(Rules)) {}                                   \
    HRESULT Class::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)       \
    {                                                                                            \
        if (base_.Take(name, value)) return S_OK;                                                \
        Extra return Base::SetAttribute(name, value, loading);                                   \
    }                                                                                            \
    HRESULT Class::SetScaledAttribute(const SStringW& name, const SStringW& value, BOOL loading) \
    {                                                                                            \
        return Base::SetAttribute(name, value, loading);                                         \
    }

SELF_ADAPTION_MEMBER(SelfAdaptionView, SWindow, kBoxRules, )
SELF_ADAPTION_MEMBER(SelfAdaptionContainer, SWindow, kBoxRules, )
SELF_ADAPTION_MEMBER(SelfAdaptionSlider, SSliderBar, kSliderRules, )
SELF_ADAPTION_MEMBER(SelfAdaptionComboView, SComboView, kComboRules, )
SELF_ADAPTION_MEMBER(SelfAdaptionSizeSep, SImageWnd, kSeparatorRules, )
// Word breaking is off for "0" and "false" in any case and on for anything else.
SELF_ADAPTION_MEMBER(
    SelfAdaptionStatic, SStatic, kTextRules, if (EqualsNoCase(name, L"wordBreak")) {
        SetWordBreak(!IsOffWord(value));
        return S_OK;
    })

#undef SELF_ADAPTION_MEMBER

void SelfAdaptionComboView::OnCreateDropDown(SDropDownWnd* dropDown)
{
    // The size is worked out anew for each drop-down, from the factor at that moment. Only the
    // root's direct children get the font here.
    wchar_t font[64];
    swprintf(font, 64, L"face:\u5FAE\u8F6F\u96C5\u9ED1,size:%d", sa::Scaled(14, base_.Factor()));
    SWindow* root = dropDown ? dropDown->GetRoot() : nullptr;
    if (!root) return;
    for (size_t i = 0; i < root->GetChildrenCount(); ++i) root->GetChild(i)->SetAttribute(L"font", font, TRUE);
}

void RegisterSelfAdaptionWidgets(SApplication& app)
{
    // SOUI creates widgets from a layout by class name, so this has to run before a layout that
    // uses these classes is loaded.
    app.RegisterWindowClass<SelfAdaptionButton>();
    app.RegisterWindowClass<SelfAdaptionImageButton>();
    app.RegisterWindowClass<SelfAdaptionSpace>();
    app.RegisterWindowClass<SelfAdaptionView>();
    app.RegisterWindowClass<SelfAdaptionComboView>();
    app.RegisterWindowClass<SelfAdaptionSizeSep>();
    app.RegisterWindowClass<SelfAdaptionSizeContainer>();
    app.RegisterWindowClass<SelfAdaptionContainer>();
    app.RegisterWindowClass<SelfAdaptionStatic>();
    app.RegisterWindowClass<SelfAdaptionSlider>();
    app.RegisterWindowClass<SelfAdaptionListView>();
}
