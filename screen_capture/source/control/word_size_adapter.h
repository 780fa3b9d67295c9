// The rows of the font-size drop-down, and the callback that hears which row was chosen.
#pragma once

#include <souistd.h>

#include <vector>

class WordSizeAdapterCallback {
public:
    virtual ~WordSizeAdapterCallback() = default;
    virtual void OnFontSizeChosen(int index) = 0;
};

class CWordSizeAdapter : public SOUI::SAdapterBase {
public:
    explicit CWordSizeAdapter(WordSizeAdapterCallback* callback) : callback_(callback) {}

    // Appends a row and tells the lists showing the rows.
    void Append(const SOUI::SStringW& text);

    int getCount() override { return (int)rows_.size(); }
    // A row's view comes from the item template; its element with id 1 shows the text. A click
    // on the row's panel reports the row to the callback.
    void getView(int position, SOUI::SWindow* item, const pugi::xml_node& xmlTemplate) override;
    SOUI::SStringW getItemDesc(int position) override;

private:
    bool OnRowClick(SOUI::SEvtArgs* e);

    WordSizeAdapterCallback* callback_;
    std::vector<SOUI::SStringW> rows_;
};
