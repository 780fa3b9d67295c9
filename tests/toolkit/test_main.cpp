// The toolkit tests run with one application object over the test program's own resources,
// as the program sets itself up.
#include <gtest/gtest.h>
#include "souistd.h"
#include <objbase.h>

using namespace SOUI;

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    OleInitialize(nullptr);
    SAutoRefPtr<IRenderFactory> factory;
    factory.Attach(new SRenderFactory_GDI());
    SAutoRefPtr<SImgDecoderFactory_GDIP> decoder;
    decoder.Attach(new SImgDecoderFactory_GDIP());
    factory->SetImgDecoderFactory(decoder);
    int rc;
    {
        SApplication app(factory, GetModuleHandleW(nullptr), L"SOUIHOST_TEST");
        SAutoRefPtr<SResProviderPE> res;
        res.Attach(new SResProviderPE(GetModuleHandleW(nullptr)));
        if (!app.AddResProvider(res, L"uidef:xml_init")) {
            fprintf(stderr, "the test resources did not load\n");
            return 2;
        }
        SNotifyCenter notify(20);
        rc = RUN_ALL_TESTS();
    }
    OleUninitialize();
    return rc;
}
