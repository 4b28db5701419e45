/*
 * Decides key by key whether a pad's text may grow within the decimals a format allows. The format
 * is turned into a count, the decimals already written are measured against it, and a refusal sets
 * a flag that blocks further digits until it is cleared.
 */
#include "widgets/CasasTeclado.h"

#include "base/RotinasDialogos.h"
#include "db/RotinasSQL.h"

#include <algorithm>

namespace widgets {

int CasasTeclado::DoFormato(const QString& formato)
{
    if (formato.trimmed().isEmpty()) return Maximo;
    return std::clamp(DV2004RotinasBase::NumeroCasasDecimais(formato), 0, Maximo);
}

int CasasTeclado::Escritas(const QString& texto, QChar separador)
{
    qsizetype v = texto.indexOf(separador);
    // Text written with "." is measured too: with "," as separator, "12.5" gives 1, and text with
    // neither gives 0.
    if (v < 0) v = texto.indexOf(u'.');
    return v < 0 ? 0 : int(texto.size() - v - 1);
}

QString CasasTeclado::TextoRecusa(int casas, const QString& fica)
{
    const QString como = casas <= 0 ? QStringLiteral("NÃO TEM CASAS DECIMAIS")
                         : casas == 1 ? QStringLiteral("TEM 1 CASA DECIMAL")
                                      : QStringLiteral("TEM %1 CASAS DECIMAIS").arg(casas);
    return QStringLiteral("O FORMATO DA EMPRESA PARA ESTE VALOR %1: O VALOR FICA %2. PARA OUTRO, LIMPE E INDIQUE-O "
                          "SEM MAIS CASAS DECIMAIS (OU MUDE O FORMATO NA CONFIGURAÇÃO DA EMPRESA).")
        .arg(como, fica);
}

bool CasasTeclado::Aceita(const QString& texto, QChar separador, int casas, bool decimal)
{
    const bool temSeparador = texto.contains(separador) || texto.contains(u'.');
    // With casas 2, "12,3" takes another digit (1 < 2) but "12,34" does not; digits before a
    // separator have no limit unless the figure is held.
    const bool cabe = decimal ? (casas > 0 || temSeparador) : (!retido_ && (!temSeparador || Escritas(texto, separador) < casas));
    if (cabe) return true;
    if (!retido_ || decimal) {
        QString fica = texto;
        // A trailing separator is dropped, so "12," is named as 12.
        if (fica.endsWith(separador) || fica.endsWith(u'.')) fica.chop(1);
        RotinasPosto::MostraMsgBox(TextoRecusa(casas, fica.replace(u'.', separador)), 48, QStringLiteral("VALOR NÃO ACEITE"));
    }
    retido_ = true;
    return false;
}

} // namespace widgets
