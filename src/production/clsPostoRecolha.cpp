#include "production/clsPostoRecolha.h"

#include "base/ExecutaEEspera.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/TipoFalha.h"
#include "platform/TextFile.h"

#include <QDir>
#include <optional>

namespace {
// An Integer as the settings file holds it: blanks around it, within the 16-bit range.
std::optional<qint16> postoInteiro(const QString& t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return std::nullopt;
    return qint16(v);
}
QString postoNumero(qint16 v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v) + u' '; }
} // namespace

QString clsPostoRecolha::Ficheiro() const { return QDir(DV2004RotinasBase::PastaPrograma()).filePath(FileCfg.trimmed() + QStringLiteral(".txt")); }

bool clsPostoRecolha::LerLinhaConfiguracao(const QString& linha)
{
    const int i = linha.indexOf(u'=');
    if (i < 0) return true;
    const QString chave = linha.left(i).toUpper();
    const QString valor = linha.mid(i + 1).trimmed();
    if (chave == u"SAIDA") DocSaidaCodigo = valor;
    else if (chave == u"ENTRADA") DocEntradaCodigo = valor;
    else if (chave == u"DOC_IN") DocEntradaModelo = valor;
    else if (chave == u"DOC_OUT") DocSaidaModelo = valor;
    else if (chave == u"STOCK" || chave == u"PRINT") {
        const auto v = postoInteiro(valor);
        if (!v) return false;
        (chave == u"STOCK" ? CtrStock : ImprimirDoc) = *v;
    }
    return true;
}

platform::ResultadoDe<QStringList> clsPostoRecolha::CarregaConfiguracoes()
{
    const auto linhas = platform::TextFile::readLines(Ficheiro());
    if (!linhas) return platform::Resultado::recusada(u'(' + FileCfg + QStringLiteral(") Posto Produção sem Configurações."));
    QStringList ilegiveis;
    for (const QString& l : *linhas)
        if (!LerLinhaConfiguracao(l)) ilegiveis << l;
    return ilegiveis;
}

platform::Resultado clsPostoRecolha::PrintPostoProducao()
{
    const QStringList l{QStringLiteral("SAIDA=") + DocSaidaCodigo,    QStringLiteral("ENTRADA=") + DocEntradaCodigo,
                        QStringLiteral("STOCK=") + postoNumero(CtrStock), QStringLiteral("PRINT=") + postoNumero(ImprimirDoc),
                        QStringLiteral("DOC_IN=") + DocEntradaModelo, QStringLiteral("DOC_OUT=") + DocSaidaModelo};
    if (platform::TextFile::writeLines(Ficheiro(), l)) return {};
    return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Configurações mal definidas."));
}

platform::Resultado clsPostoRecolha::LoadValores()
{
    const auto le = [&](QString& codigo, qint32& id, QString& desc) -> platform::Resultado {
        const QString lido = codigo;
        id = 0;
        codigo.clear();
        desc.clear();
        const db::Recordset r = AdoCn->OpenRecordset(QStringLiteral(" SELECT IdTipoDoc, CodTipoDoc, DesTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ")
                                                     + DV2004RotinasBase::SQLTexto(lido));
        // A read that failed says nothing of the code: the engine's failure, not a bad file.
        if (!r.ok()) return db::falhaSob(AdoCn->ultimaFalha(), QStringLiteral("DOCUMENTO (") + lido + QStringLiteral(") NÃO FOI LIDO."));
        if (r.Eof())
            return platform::Resultado::recusada(QStringLiteral("DOCUMENTO (") + lido + QStringLiteral(") INVÁLIDO.") + QChar(13)
                                                 + QStringLiteral(" FICHEIRO DE CONFIGURAÇÃO MAL DEFINIDO!"));
        id = qint32(r.Long(QStringLiteral("IdTipoDoc")));
        codigo = r.Text(QStringLiteral("CodTipoDoc")).trimmed();
        desc = r.Text(QStringLiteral("DesTipoDoc")).trimmed();
        return {};
    };
    const platform::Resultado entrada = le(DocEntradaCodigo, DocEntradaID, DocEntradaDesc);
    const platform::Resultado saida = le(DocSaidaCodigo, DocSaidaID, DocSaidaDesc);
    Operacional = true;
    // Both are read; an engine's failure first, else the consumption's refusal when both are
    // refused, as before.
    if (!entrada && entrada.tipo() != platform::Falha::Recusada) return entrada;
    return saida ? entrada : saida;
}
