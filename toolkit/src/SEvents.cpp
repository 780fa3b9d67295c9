/*
 * Carries events from toolkit objects to their subscribers. An object declares the event ids it
 * can fire, and subscribing to an undeclared id fails. Firing runs the slots in the order they
 * were subscribed and counts in the event those that returned true. The event holds a reference to
 * its sender, so the sender stays alive while handlers run.
 */
#include "SEvents.h"
#include <algorithm>

namespace SOUI {

SEvtArgs::SEvtArgs(SObject* sender) { SetSender(sender); }

SEvtArgs::~SEvtArgs()
{
    if (m_sender) m_sender->Release();
}

void SEvtArgs::SetSender(SObject* sender)
{
    // The new sender is referenced before the old one is released, so setting the same object
    // again cannot destroy it in between.
    if (sender) sender->AddRef();
    if (m_sender) m_sender->Release();
    m_sender = sender;
    m_idFrom = sender ? sender->GetID() : 0;
    m_nameFrom = sender ? sender->GetName() : L"";
}

// Declaring an id again keeps its existing subscribers, because emplace does not overwrite.
void SEventSet::AddEvent(int id) { m_events.emplace(id, SlotList()); }

void SEventSet::RemoveEvent(int id) { m_events.erase(id); }

bool SEventSet::SubscribeEvent(int id, const ISlotFunctor& slot)
{
    auto it = m_events.find(id);
    if (it == m_events.end()) return false;
    // An equal slot is refused, so one handler does not run twice for an event.
    for (auto& s : it->second)
        if (s->Equal(slot)) return false;
    // A clone is stored, so the caller's slot may be a temporary.
    it->second.emplace_back(slot.Clone());
    return true;
}

bool SEventSet::UnsubscribeEvent(int id, const ISlotFunctor& slot)
{
    auto it = m_events.find(id);
    if (it == m_events.end()) return false;
    auto& list = it->second;
    for (auto s = list.begin(); s != list.end(); ++s) {
        if ((*s)->Equal(slot)) {
            list.erase(s);
            return true;
        }
    }
    return false;
}

size_t SEventSet::SubscriberCount(int id) const
{
    auto it = m_events.find(id);
    return it == m_events.end() ? 0 : it->second.size();
}

void SEventSet::FireEvent(SEvtArgs& evt)
{
    if (m_mute) return;
    auto it = m_events.find(evt.GetID());
    if (it == m_events.end()) return;
    // Handlers may subscribe or unsubscribe while the event runs: walk a snapshot and skip
    // those that were removed meanwhile.
    SlotList snapshot = it->second;
    for (auto& slot : snapshot) {
        // Looked up anew for each slot, since a handler may have removed the whole event and made
        // the earlier iterator invalid.
        auto cur = m_events.find(evt.GetID());
        if (cur == m_events.end()) break;
        if (std::find(cur->second.begin(), cur->second.end(), slot) == cur->second.end()) continue;
        if (slot->Run(&evt)) ++evt.handled;
    }
}

}  // namespace SOUI
