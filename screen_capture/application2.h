// The program's application object: the toolkit's, plus the registry of the program's own
// widget tags.
#pragma once

#include <souistd.h>

class SApplication2 : public SOUI::SApplication {
public:
    SApplication2(SOUI::IRenderFactory* factory, HINSTANCE instance, const wchar_t* hostClassName,
                  const SOUI::SObjectDefaultRegister& reg, int flags)
        : SApplication(factory, instance, hostClassName, reg, flags)
    {
    }

    // Registers a factory for every own widget class that exists, in registry order. An
    // element whose tag has no factory is not created (the toolkit logs and skips it).
    void RegisterWidgets();
};
