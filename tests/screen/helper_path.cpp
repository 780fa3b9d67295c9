// The fake scale helper's path, the test program's first argument after GoogleTest's.
#include "test_support.h"

#include <gtest/gtest.h>

std::wstring g_fakeHelperPath;

namespace {

class HelperPathFromArguments : public testing::Environment {
public:
    void SetUp() override
    {
        const auto& args = testing::internal::GetArgvs();
        if (args.size() > 1)
            g_fakeHelperPath = WindowsPath(args[1]);
    }
};

const auto* const g_registered = testing::AddGlobalTestEnvironment(new HelperPathFromArguments);

} // namespace
