/*
 * Holds a remote station's settings and moves them between memory and a text file of KEY=value
 * lines. GetConfiguracao resets the fields, creates the file when it is missing, parses it and on
 * request appends document codes from the database; PutConfiguracao rewrites the file from the
 * fields alone, so foreign keys and comments in it are lost.
 */
#include "exchange/posto/ClsCfgPosto.h"

#include "exchange/FalhaTroca.h"

#include "base/RotinasDocumento.h"
#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "platform/TextFile.h"
#include "platform/Val.h"

#include <QDateTime>
#include <QFile>

void ClsCfgPosto::IniciarValores()
{
    docs_.clear();
    Posto.clear();
    DirFilesIN.clear();
    DirFilesOUT.clear();
    DirTemp.clear();
    UsoFTP = true;
}

QString ClsCfgPosto::Ficheiro() const
{
    return (Pasta.isEmpty() ? DV2004RotinasBase::PastaPrograma() : Pasta) + QStringLiteral("/PostoR_Cfg.txt");
}

bool ClsCfgPosto::DocAdd(const QString& codigo)
{
    // A code already listed in another case counts as added and keeps its first spelling: "ft"
    // after "FT" changes nothing and still returns true.
    for (const QString& d : docs_)
        if (d.compare(codigo, Qt::CaseInsensitive) == 0) return true;
    docs_ << codigo;
    return true;
}

QString ClsCfgPosto::DocCodigo(int posicao) const
{
    // Positions start at 1; 0 or a position past the end gives an empty string.
    return posicao >= 1 && posicao <= docs_.size() ? docs_[posicao - 1] : QString();
}

platform::Resultado ClsCfgPosto::GetConfiguracao(bool assinados)
{
    IniciarValores();
    const QString f = Ficheiro();
    QString erro;
    if (!QFile::exists(f) && !platform::TextFile::writeText(f, QString(), true, &erro))
        return exchange::falhaDoPar(QStringLiteral("(ER) LER CONFIGURAÇÃO:"), erro);
    const auto texto = platform::TextFile::readAll(f, &erro);
    if (!texto) return exchange::falhaDoPar(QStringLiteral("(ER) LER CONFIGURAÇÃO:"), erro);
    // Lines end at CR LF, at a lone CR or at LF.
    QString t = *texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& linha : t.split(u'\n')) {
        if (linha.startsWith(u'#')) continue;
        const int igual = int(linha.indexOf(u'='));
        if (igual < 0) continue;
        // Keys match in any case but are not trimmed. The value is all that follows the first "=",
        // so "OUT=/a=b" gives "/a=b".
        const QString chave = linha.left(igual).toUpper();
        const QString valor = linha.mid(igual + 1);
        // DOC lines add up, while for the other keys the last line wins. OFF is the inverse of
        // UsoFTP: "OFF=1" turns FTP off, any other value or no such line leaves it on, and
        // PutConfiguracao writes it back inverted the same way.
        if (chave == u"DOC") DocAdd(valor);
        else if (chave == u"TMP") DirTemp = valor;
        else if (chave == u"OUT") DirFilesOUT = valor;
        else if (chave == u"IN") DirFilesIN = valor;
        else if (chave == u"POS") Posto = valor;
        else if (chave == u"OFF") UsoFTP = platform::Val(valor) != 1;
    }
    return assinados ? CarregaDocumentosAssinados() : platform::Resultado();
}

platform::Resultado ClsCfgPosto::CarregaDocumentosAssinados()
{
    // Without a connection the signed types are left out and the read still succeeds.
    if (!AdoCn) return {};
    db::Recordset r = AdoCn->OpenRecordset(QStringLiteral("SELECT CodTipoDoc, SAFTTipoDoc FROM TipoDocumento WHERE DestTipoDoc = 1 AND SaftTipoDoc IN (")
                                           + Brel2004Rotinas::ListaTiposSAFTCertificados() + QStringLiteral(") ORDER BY IdTipoDoc"));
    if (!r.ok()) return exchange::falhaCn(*AdoCn, QStringLiteral("CARREGAR DOCUMENTOS ASSINADOS:"));
    for (; !r.Eof(); r.MoveNext()) DocAdd(r.Text("CodTipoDoc").trimmed());
    return {};
}

platform::Resultado ClsCfgPosto::PutConfiguracao()
{
    const QString linhaFim = QStringLiteral("# ================================================");
    QStringList l{QStringLiteral("# ========= CONFIGURAÇÃO DE POSTO REMOTO ========="),
                  QStringLiteral("# ") + QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")), linhaFim,
                  QStringLiteral("TMP=") + DirTemp, QStringLiteral("OUT=") + DirFilesOUT, QStringLiteral("IN=") + DirFilesIN,
                  QStringLiteral("POS=") + Posto, QStringLiteral("OFF=") + (UsoFTP ? u'0' : u'1')};
    for (const QString& d : docs_) l << QStringLiteral("DOC=") + d;
    l << linhaFim;
    QString erro;
    // Written whole or not at all.
    if (!platform::TextFile::writeLines(Ficheiro(), l, false, &erro)) return exchange::falhaDoPar(QStringLiteral("(ER) GRAVAR CONFIGURAÇÃO:"), erro);
    return {};
}
