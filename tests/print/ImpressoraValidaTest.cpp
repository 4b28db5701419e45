#include "platform/VbError.h"
#include "print/ImpressoraValida.h"

#include <gtest/gtest.h>
#include <QPrinterInfo>

TEST(ImpressoraValida, InstalledNameOrCurrentPrinter)
{
    const QStringList instaladas = QPrinterInfo::availablePrinterNames();
    if (instaladas.isEmpty()) {
        // A machine without printers: the classic printer error reaches the caller.
        EXPECT_THROW(DV2004RotinasBase::ImpressoraValida("Nenhuma"), platform::VbError);
        return;
    }
    EXPECT_EQ(DV2004RotinasBase::ImpressoraValida(instaladas.first()), instaladas.first());
    const QString outra = instaladas.first().toUpper() + "x";
    // Queues without a default one (the test command's private cupsd): no printer to fall to.
    if (QPrinterInfo::defaultPrinter().isNull())
        EXPECT_THROW(DV2004RotinasBase::ImpressoraValida(outra), platform::VbError);
    else
        EXPECT_NE(DV2004RotinasBase::ImpressoraValida(outra), outra);
}
