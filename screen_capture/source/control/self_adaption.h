// The one way a layout attribute follows the monitor's scale, and the scale-aware tool-bar
// widgets built on it. The layouts write geometry, fonts and skins for 100 % (the bars'
// "base_*" attributes, the loupe's sizes, a text box's first size); each widget keeps those
// strings in a BaseAttributes and applies them to the toolkit's own attributes ("pos",
// "size", "font", "skin", "dropHeight", ...) at the scale of the monitor its host window
// covers (host_scale.h): when the layout is read, and again whenever the capture dialog moves
// to another monitor (EventSwitchScreen through the notify centre, for the bars; the loupe is
// told by the dialog).
#pragma once

#include "scale_attributes.h"
#include "switch_screen_watcher.h"

#include <souistd.h>

#include <string>
#include <vector>

class SelfAdaptionInterface {
public:
    virtual ~SelfAdaptionInterface() = default;
    // Applies every stored base value again at the current scale step.
    virtual void ReapplyBaseAttributes() = 0;
    // Sets a scaled value on the toolkit class underneath, past the member's own table.
    virtual HRESULT SetScaledAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading) = 0;
};

// Which of the monitor's factors (MonitorScale) a value is scaled by.
enum class ScaleBy {
    Step,        // 1, 1.25 or 2: the bars and the loupe
    WidthRatio,  // the monitor's width / 1920: a text box's first size
};

// One base attribute a widget accepts: its name, the toolkit attribute it feeds, how the
// value is scaled, the loading flag the toolkit attribute is set with, and the factor.
struct BaseAttributeRule {
    const wchar_t* name;
    const wchar_t* target;
    std::wstring (*scale)(const std::wstring& base, float factor);
    bool loading;
    ScaleBy by = ScaleBy::Step;
};

// The stored base values of one widget and, unless told not to, the subscription to
// EventSwitchScreen. Each scale-aware widget holds one, built over its table of rules (in
// re-application order).
class BaseAttributes {
public:
    BaseAttributes(SOUI::SWindow* owner, SelfAdaptionInterface* target, const BaseAttributeRule* rules, size_t count,
                   bool followSwitches = true);
    ~BaseAttributes();
    BaseAttributes(const BaseAttributes&) = delete;
    BaseAttributes& operator=(const BaseAttributes&) = delete;

    // True when `name` is one of the rules (the attribute is consumed); a non-empty value is
    // stored and applied, an empty one changes nothing.
    bool Take(const SOUI::SStringW& name, const SOUI::SStringW& value);
    // Every stored value applied again at the scale now.
    void ApplyAll();
    // The same, and the widget asks for a new layout and a repaint (the bars' sizes changed).
    void ReapplyAll();
    // The stored raw value of a rule, empty when none was set.
    std::wstring Stored(const wchar_t* name) const;
    // The scale step the values are applied at now: the monitor's that the host covers.
    float Factor() const { return Factor(ScaleBy::Step); }
    float Factor(ScaleBy by) const;

private:
    void Apply(size_t rule);
    bool OnSwitchScreen(SOUI::SEvtArgs* e);

    SOUI::SWindow* owner_;
    SelfAdaptionInterface* target_;
    const BaseAttributeRule* rules_;
    size_t count_;
    std::vector<std::wstring> stored_;
    bool subscribed_ = false;
};

// Widgets over a toolkit class T that take "base_size" and "base_skin" (autobtn, autospace,
// autosizebox).
template <class T>
class SelfAdaptionControl : public T, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionControl, T, L"self_adaption_ctrl")
public:
    SelfAdaptionControl() : base_(this, this, Rules(), 2) {}
    HRESULT SetAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading = FALSE) override
    {
        return base_.Take(name, value) ? S_OK : T::SetAttribute(name, value, loading);
    }
    void ReapplyBaseAttributes() override { base_.ReapplyAll(); }
    HRESULT SetScaledAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading) override
    {
        return T::SetAttribute(name, value, loading);
    }
    const BaseAttributes& Base() const { return base_; }

protected:
    // autoimgbtn takes its skin name as it is.
    explicit SelfAdaptionControl(const BaseAttributeRule* rules) : base_(this, this, rules, 2) {}
    static const BaseAttributeRule* Rules()
    {
        static const BaseAttributeRule rules[] = {
            {L"base_size", L"size", &scale_attributes::SizeKeepingWrap, false},
            {L"base_skin", L"skin", &scale_attributes::SkinForStep, false},
        };
        return rules;
    }
    BaseAttributes base_;
};

class SelfAdaptionButton : public SelfAdaptionControl<SOUI::SImageButton> {
    SOUI_CLASS_NAME(SelfAdaptionButton, SelfAdaptionControl<SOUI::SImageButton>, L"autobtn")
public:
    SelfAdaptionButton() = default;

protected:
    using SelfAdaptionControl::SelfAdaptionControl;
};

class SelfAdaptionImageButton : public SelfAdaptionButton {
    SOUI_CLASS_NAME(SelfAdaptionImageButton, SelfAdaptionButton, L"autoimgbtn")
public:
    SelfAdaptionImageButton();
};

class SelfAdaptionSpace : public SelfAdaptionControl<SOUI::SWindow> {
    SOUI_CLASS_NAME(SelfAdaptionSpace, SelfAdaptionControl<SOUI::SWindow>, L"autospace")
};

class SelfAdaptionSizeContainer : public SelfAdaptionControl<SOUI::SWindow> {
    SOUI_CLASS_NAME(SelfAdaptionSizeContainer, SelfAdaptionControl<SOUI::SWindow>, L"autosizebox")
};

// The members over other toolkit classes share this shape: a rule table, SetAttribute that
// offers each attribute to the table first, and the re-application.
#define SELF_ADAPTION_MEMBER_BODY(Class)                                                                          \
public:                                                                                                           \
    Class();                                                                                                      \
    HRESULT SetAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading = FALSE) override; \
    HRESULT SetScaledAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading) override;   \
    void ReapplyBaseAttributes() override { base_.ReapplyAll(); }                                                 \
    const BaseAttributes& Base() const { return base_; }                                                          \
                                                                                                                  \
private:                                                                                                          \
    BaseAttributes base_;

class SelfAdaptionView : public SOUI::SWindow, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionView, SOUI::SWindow, L"autoview")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionView)
};

class SelfAdaptionContainer : public SOUI::SWindow, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionContainer, SOUI::SWindow, L"autobox")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionContainer)
};

class SelfAdaptionStatic : public SOUI::SStatic, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionStatic, SOUI::SStatic, L"autotext")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionStatic)
};

class SelfAdaptionSizeSep : public SOUI::SImageWnd, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionSizeSep, SOUI::SImageWnd, L"autosep")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionSizeSep)
};

// Besides its position and size, the slider takes its rail and thumb skins in the size drawn
// for the step ("skin_dragbtn" -> "skin_dragbtn200") where the skins define one.
class SelfAdaptionSlider : public SOUI::SSliderBar, public SelfAdaptionInterface, public SwitchScreenObserver {
    SOUI_CLASS_NAME(SelfAdaptionSlider, SOUI::SSliderBar, L"autoslider")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionSlider)
};

class SelfAdaptionComboView : public SOUI::SComboView, public SelfAdaptionInterface {
    SOUI_CLASS_NAME(SelfAdaptionComboView, SOUI::SComboView, L"autocombo")
    SELF_ADAPTION_MEMBER_BODY(SelfAdaptionComboView)
protected:
    // Every child of the drop-down gets the list font at the current step.
    void OnCreateDropDown(SOUI::SDropDownWnd* dropDown) override;
};

#undef SELF_ADAPTION_MEMBER_BODY

// A plain list view under its own tag, for drop-downs of the tool bars; it keeps no base
// values.
class SelfAdaptionListView : public SOUI::SListView {
    SOUI_CLASS_NAME(SelfAdaptionListView, SOUI::SListView, L"auto_listview")
};

// Registers every member under its tag.
void RegisterSelfAdaptionWidgets(SOUI::SApplication& app);
