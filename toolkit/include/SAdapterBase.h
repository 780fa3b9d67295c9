// List adapters: what a list view shows. The adapter knows the rows (count, text) and fills
// a row's view from the list's item template; it tells its observers (the lists showing it)
// when the rows change.
#pragma once
#include "SWindow.h"
#include <pugixml.hpp>
#include <algorithm>

namespace SOUI {

struct ILvDataSetObserver {
    virtual ~ILvDataSetObserver() = default;
    // The rows changed (count or content): the list asks for its views again.
    virtual void onChanged() = 0;
    // The data is gone: the list drops its rows.
    virtual void onInvalidated() = 0;
};

struct ILvAdapter : IObjRef {
    virtual void registerDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual void unregisterDataSetObserver(ILvDataSetObserver* observer) = 0;
    virtual int getCount() = 0;
    // Fills the view of row `position`. `item` is the row's panel: empty the first time (the
    // adapter builds it from `xmlTemplate`, e.g. with item->InitFromXml), reused afterwards.
    virtual void getView(int position, SWindow* item, const pugi::xml_node& xmlTemplate) = 0;
    // The row's text (what a drop-down shows for the selected row).
    virtual SStringW getItemDesc(int position) = 0;
};

// Observer bookkeeping for adapters; the program's adapters derive from it.
class SAdapterBase : public TObjRefImpl<ILvAdapter> {
public:
    void registerDataSetObserver(ILvDataSetObserver* observer) override
    {
        if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
            m_observers.push_back(observer);
    }
    void unregisterDataSetObserver(ILvDataSetObserver* observer) override
    {
        m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
    }
    SStringW getItemDesc(int) override { return SStringW(); }
    // Tells every observer; an observer may unregister while being told.
    void notifyDataSetChanged()
    {
        auto copy = m_observers;
        for (auto* o : copy)
            if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) o->onChanged();
    }
    void notifyDataSetInvalidated()
    {
        auto copy = m_observers;
        for (auto* o : copy)
            if (std::find(m_observers.begin(), m_observers.end(), o) != m_observers.end()) o->onInvalidated();
    }
    size_t ObserverCount() const { return m_observers.size(); }

protected:
    std::vector<ILvDataSetObserver*> m_observers;
};

}  // namespace SOUI
