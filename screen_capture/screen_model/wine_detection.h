// Whether the program runs under Wine, for the few places where Wine behaves differently
// from Windows in a way the program has to allow for.
#pragma once

bool RunningUnderWine();
