#include "production/clsPostoRecolha.h"

#include "base/ExecutaEEspera.h"
#include "base/RotinasDialogos.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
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

void clsPostoRecolha::LerLinhaConfiguracao(const QString& linha)
{
    const int i = linha.indexOf(u'=');
    if (i < 0) return;
    const QString chave = linha.left(i).toUpper();
    const QString valor = linha.mid(i + 1).trimmed();
    if (chave == u"SAIDA") DocSaidaCodigo = valor;
    else if (chave == u"ENTRADA") DocEntradaCodigo = valor;
    else if (chave == u"DOC_IN") DocEntradaModelo = valor;
    else if (chave == u"DOC_OUT") DocSaidaModelo = valor;
    else if (chave == u"STOCK" || chave == u"PRINT") {
        const auto v = postoInteiro(valor);
        if (!v) {
            DV2004RotinasBase::MostraErro(QStringLiteral("Load Conf"), 0);
            return;
        }
        (chave == u"STOCK" ? CtrStock : ImprimirDoc) = *v;
    }
}

bool clsPostoRecolha::CarregaConfiguracoes()
{
    const auto linhas = platform::TextFile::readLines(Ficheiro());
    if (!linhas) {
        MsgErro = u'(' + FileCfg + QStringLiteral(") Posto Produção sem Configurações.");
        return false;
    }
    for (const QString& l : *linhas) LerLinhaConfiguracao(l);
    return true;
}

bool clsPostoRecolha::PrintPostoProducao()
{
    const QStringList l{QStringLiteral("SAIDA=") + DocSaidaCodigo,    QStringLiteral("ENTRADA=") + DocEntradaCodigo,
                        QStringLiteral("STOCK=") + postoNumero(CtrStock), QStringLiteral("PRINT=") + postoNumero(ImprimirDoc),
                        QStringLiteral("DOC_IN=") + DocEntradaModelo, QStringLiteral("DOC_OUT=") + DocSaidaModelo};
    if (platform::TextFile::writeLines(Ficheiro(), l)) return true;
    MsgErro = QStringLiteral("Configurações mal definidas.");
    return false;
}

bool clsPostoRecolha::LoadValores()
{
    const auto le = [&](QString& codigo, qint32& id, QString& desc) {
        const db::Recordset r = AdoCn->OpenRecordset(QStringLiteral(" SELECT IdTipoDoc, CodTipoDoc, DesTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ")
                                                     + DV2004RotinasBase::SQLTexto(codigo));
        if (r.ok() && !r.Eof()) {
            id = qint32(r.Long(QStringLiteral("IdTipoDoc")));
            codigo = r.Text(QStringLiteral("CodTipoDoc")).trimmed();
            desc = r.Text(QStringLiteral("DesTipoDoc")).trimmed();
            return true;
        }
        MsgErro = QStringLiteral("DOCUMENTO (") + codigo + QStringLiteral(") INVÁLIDO.") + QChar(13) + QStringLiteral(" FICHEIRO DE CONFIGURAÇÃO MAL DEFINIDO!");
        id = 0;
        codigo.clear();
        desc.clear();
        return false;
    };
    const bool entrada = le(DocEntradaCodigo, DocEntradaID, DocEntradaDesc);
    const bool saida = le(DocSaidaCodigo, DocSaidaID, DocSaidaDesc);
    Operacional = true;
    return entrada && saida;
}
