/*
 * Reads and sets flags by position in a text, and remembers one date between calls.
 */
#include "base/DV2004RotinasGrelha.h"

namespace DV2004RotinasGrelha {

bool LerOpcao(const QString& opcoes, int n)
{
    if (n < 1 || n > 25) return false;
    // The added zeros keep the index in range: flag 25 of "1" reads '0' at index 24.
    const QString s = opcoes + QString(40, u'0');
    return s[n - 1] == u'1';
}

bool GravaOpcao(QString& opcoes, int n, bool valor)
{
    opcoes = (opcoes + QString(40, u'0')).left(40);
    if (n < 1 || n > 25) return false;
    opcoes[n - 1] = valor ? u'1' : u'0';
    return true;
}

} // namespace DV2004RotinasGrelha

namespace DV2004RotinasBase {

QDateTime DataEmissaoListagem(bool guardar, const QDateTime& data)
{
    // Shared by all callers; null until a first store.
    static QDateTime stored;
    if (guardar) stored = data;
    return stored;
}

} // namespace DV2004RotinasBase
