/*
 * Feeds the font-size drop-down from a list of strings and passes a clicked row's index on to the
 * callback.
 */
#include "word_size_adapter.h"

using namespace SOUI;

void CWordSizeAdapter::Append(const SStringW& text)
{
    rows_.push_back(text);
    notifyDataSetChanged();
}

void CWordSizeAdapter::getView(int position, SWindow* item, const pugi::xml_node& xmlTemplate)
{
    // A view that already has children was built earlier, so the template and the click
    // subscription are applied once and only its text changes with the position.
    if (item->GetChildrenCount() == 0) {
        item->InitFromXml(xmlTemplate);
        item->GetEventSet()->SubscribeEvent(EVT_ITEMPANEL_CLICK, &CWordSizeAdapter::OnRowClick, this);
    }
    if (SWindow* text = item->FindChildByID(1, 1)) text->SetWindowText(getItemDesc(position));
}

SStringW CWordSizeAdapter::getItemDesc(int position)
{
    return position >= 0 && position < (int)rows_.size() ? rows_[position] : SStringW();
}

bool CWordSizeAdapter::OnRowClick(SEvtArgs* e)
{
    if (callback_) callback_->OnFontSizeChosen(static_cast<EventItemPanelClick*>(e)->iItem);
    return false;  // the drop-down still closes and selects the row
}
