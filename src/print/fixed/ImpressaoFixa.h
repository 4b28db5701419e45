#pragma once
#include <QString>
#include <QStringList>

// The fixed layouts a print map of type 0 names by its code (letter case ignored): the
// commercial documents' (ClsImprimir) and the current-account documents' (clsImpCC).
namespace ImpressaoFixa {

const QStringList& Comerciais();
const QStringList& ContaCorrente();
// The position of the code in the list, or -1.
int Indice(const QStringList& nomes, const QString& codigo);

} // namespace ImpressaoFixa
