/*
 * Records which source document lines each line of a document was made from, as a flat list of
 * links. Links of one line stay together and are numbered from 1, so a caller can walk them from 1
 * to NumeroDocProcessados through DocumentoProcessado.
 */
#include "documents/clsProcessa.h"
#include "documents/CalculoValores.h"
#include "platform/VbError.h"

#include <QLocale>

bool clsProcessa::InserirProcessamento(qint16 iLinha, qint32 iDocOrigem, qint32 iLinOrigem, double iQtProc)
{
    // Keeps order numbers and counts within 16 bits.
    if (links_.size() >= 32767) throw platform::VbError::overflow();
    qsizetype pos = -1;
    qint16 ordem = 0;
    // Finds the line's last link, so the new one goes right behind it with the next number.
    for (size_t i = 0; i < links_.size(); ++i)
        if (links_[i].linha == iLinha) { pos = qsizetype(i); ordem = links_[i].ordem; }
    const Ligacao nova{iLinha, qint16(pos >= 0 ? ordem + 1 : 1), iDocOrigem, iLinOrigem, iQtProc};
    if (pos >= 0) links_.insert(links_.begin() + pos + 1, nova);
    else links_.push_back(nova);
    return true;
}

// Removes all links of the line, so its numbering starts again at 1.
bool clsProcessa::EliminarLinha(qint16 iLinha)
{
    const size_t antes = links_.size();
    std::erase_if(links_, [iLinha](const Ligacao& l) { return l.linha == iLinha; });
    return links_.size() != antes;
}

bool clsProcessa::DocumentoProcessado(qint16 iLinha, qint16 iOrdem, qint32& iDocOrigem, qint32& iLinOrigem,
                                      double& iQtProc) const
{
    const Ligacao* achado = nullptr;
    for (const Ligacao& l : links_)
        if (l.linha == iLinha && l.ordem == iOrdem) achado = &l;
    // The output arguments stay untouched when no link matches.
    if (!achado) return false;
    iDocOrigem = achado->docOrigem;
    iLinOrigem = achado->linOrigem;
    // Written as text in the locale's form and read back: four decimals whatever the separator.
    iQtProc = CalculoValores::TextoParaMoeda(QLocale().toString(achado->quantidade, 'g', 15).remove(QLocale().groupSeparator())).toDouble();
    return true;
}

qint16 clsProcessa::NumeroDocProcessados(qint16 iLinha) const
{
    qint16 n = 0;
    for (const Ligacao& l : links_)
        if (l.linha == iLinha) ++n;
    return n;
}
