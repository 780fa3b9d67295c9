/*
 * Finds a widget's monitor scale through its container, with a default otherwise.
 */
#include "host_scale.h"

MonitorScale ScaleOf(const SOUI::SWindow* widget)
{
    const auto* source = widget ? dynamic_cast<const ScaleSource*>(widget->GetContainer()) : nullptr;
    return source ? source->Scale() : MonitorScale{};
}
