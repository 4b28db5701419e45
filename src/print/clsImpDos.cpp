#include "print/clsImpDos.h"

#include "platform/VbError.h"

namespace {
[[noreturn]] void impDosNaoDisponivel(const QString& o)
{
    throw platform::VbError(445, QStringLiteral("%1 por modelo de texto ainda não está disponível.").arg(o));
}
} // namespace

void clsImpDos::ImprimePaginasDocumento(qint16, qint16)
{
    Concluido = true;
    impDosNaoDisponivel(QStringLiteral("A impressão de documentos"));
}

void clsImpDos::ImprimeReciboCaixa() { impDosNaoDisponivel(QStringLiteral("A impressão de movimentos de caixa")); }
