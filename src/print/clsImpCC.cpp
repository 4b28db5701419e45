#include "print/clsImpCC.h"

#include "base/RotinasDialogos.h"

clsImpCC& impCC()
{
    static clsImpCC i;
    return i;
}

void clsImpCC::ImprimirDocumentoCC(const Cls2004Numeracao&, const QString&, qint16, const QString&, const QString&,
                                   const QString&, qint32)
{
    DV2004RotinasBase::MostraInfo(QStringLiteral("A impressão de documentos de conta corrente por layout de relatório ainda não está disponível."),
                                  QStringLiteral("Dorvamelix"));
}
