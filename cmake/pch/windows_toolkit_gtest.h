// The same for the test programs, with GoogleTest.
#include "windows_toolkit.h"
#include <gtest/gtest.h>
