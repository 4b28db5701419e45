#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>

namespace {
class ClearDialogs : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { kvtest::dialogs().clear(); }
};
} // namespace

// Every test executable: a QApplication on the offscreen platform, the recording dialogs,
// Portuguese regional settings.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    QApplication app(argc, argv);
    app::installDialogs(&kvtest::dialogs());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ClearDialogs);
    return RUN_ALL_TESTS();
}
