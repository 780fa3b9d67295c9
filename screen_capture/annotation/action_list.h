// The canvas's action list: one entry per undoable user action, newest last, saying whether
// the step belongs to the annotation collection or to a text editor. The first entry is the
// base entry pushed when the region became fixed; it is never removed by undo.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

struct ActionEntry {
    bool isGraphic = true;
    int32_t index = -1;  // -1 for graphic entries, the text editor's index for text entries

    static ActionEntry Graphic() { return ActionEntry{true, -1}; }
    static ActionEntry Text(int editor) { return ActionEntry{false, editor}; }
};

class ActionList {
public:
    bool Empty() const { return entries_.empty(); }
    size_t Count() const { return entries_.size(); }
    const std::vector<ActionEntry>& Entries() const { return entries_; }

    void Append(ActionEntry entry) { entries_.push_back(entry); }
    // The base entry, when the list has none yet.
    void PushBase()
    {
        if (entries_.empty()) entries_.push_back(ActionEntry::Graphic());
    }
    // Removes the newest entry, never the base.
    void RemoveLast()
    {
        if (entries_.size() > 1) entries_.pop_back();
    }
    // Back to the base entry alone (or empty, when it was empty).
    void CutToBase()
    {
        if (entries_.size() > 1) entries_.resize(1);
    }
    void Clear() { entries_.clear(); }
    // Every text entry of this editor goes (the editor was removed); the base stays.
    void RemoveTextEntries(int editor)
    {
        if (entries_.empty()) return;
        entries_.erase(std::remove_if(entries_.begin() + 1, entries_.end(),
                                      [&](const ActionEntry& e) { return !e.isGraphic && e.index == editor; }),
                       entries_.end());
    }

private:
    std::vector<ActionEntry> entries_;
};
