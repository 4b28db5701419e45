#include "config/ClsFTEletronica.h"
#include "crypto/cls2004Criptar.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"

#include <QDateTime>

namespace config {

namespace {
QString chaveDe(QString nif) { return nif.remove(u' ').remove(u'.'); }
} // namespace

void ClsFTEletronica::repoe()
{
    ClienteID.clear();
    ClienteSecret.clear();
    ClienteHttp.clear();
    AutorizadorID.clear();
    AutorizadorSecret.clear();
    CertAlias.clear();
    Certificado.clear();
    pasta_.clear();
    ativa_ = false;
    mensagem_.clear();
    lastErro_ = 0;
}

bool ClsFTEletronica::CriarTabelaConfigDoc()
{
    db::SchemaSet todas, so;
    db::declareAllTables(todas);
    if (const auto* t = todas.find(QStringLiteral("ConfigDoc"))) so.table(t->name) = *t;
    const platform::Resultado r = adoCn_ ? db::createTables(*adoCn_, so) : platform::Resultado::falha(platform::Falha::Motor, {});
    if (!r) {
        mensagem_ = r.texto().isEmpty() ? QStringLiteral("Sem ligação à base de dados.") : r.paraRegisto();
        lastErro_ = -2;
        return false;
    }
    return true;
}

bool ClsFTEletronica::ReadDados(const QString& nif)
{
    chave_ = chaveDe(nif);
    repoe();
    if (!adoCn_ || !adoCn_->IsOpen()) {
        lastErro_ = -1;
        mensagem_ = QStringLiteral("Sem ligação à base de dados.");
        return false;
    }
    if (adoCn_->TableExists(QStringLiteral("ConfigDoc"))) return LerConfigDoc();
    // The owner makes the company's table; a sale point's login would make it in the work
    // schema, where every sale point writes and no one reads it: signing stays off.
    if (adoCn_->CriaNoEsquema() && !CriarTabelaConfigDoc()) return false;
    mensagem_ = QStringLiteral("Sem dados para assinar documentos...");
    return true;
}

bool ClsFTEletronica::LerConfigDoc()
{
    db::Recordset rs = adoCn_->OpenRecordset(QStringLiteral("SELECT * FROM ConfigDoc ORDER BY CodKey"));
    if (!rs.ok()) {
        mensagem_ = rs.error();
        lastErro_ = -3;
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chave = rs.Text(QStringLiteral("CodKey")).trimmed();
        QString texto = rs.Text(QStringLiteral("InfoKey")).trimmed();
        texto.replace(QChar(0xB4), u'\'');
        crypto::cls2004Criptar c;
        try {
            c.DoDescrypta(texto, chave_);
        } catch (...) {
        }
        if (!c.Valido()) {
            mensagem_ = QStringLiteral("Falha ao descodificar a chave [") + chave + QStringLiteral("]...");
            return false;
        }
        const QString v = c.texto().mid(20);
        if (chave == u"001") ativa_ = v == u"ATIVA";
        else if (chave == u"002") ClienteID = v;
        else if (chave == u"003") ClienteSecret = v;
        else if (chave == u"004") ClienteHttp = v;
        else if (chave == u"006") AutorizadorID = v;
        else if (chave == u"007") AutorizadorSecret = v;
        else if (chave == u"008") CertAlias = v;
        else if (chave == u"100") Certificado = v;
        else if (chave == u"101") pasta_ = v;
    }
    return true;
}

bool ClsFTEletronica::Gravar(const QString& pasta, const QString& certificado, const QString& nif)
{
    chave_ = chaveDe(nif);
    auto falha = [&](const QString& m) {
        lastErro_ = -1;
        mensagem_ = m;
        return false;
    };
    if (!adoCn_ || !adoCn_->IsOpen()) return falha(QStringLiteral("Sem ligação à base de dados."));
    db::Transaccao t(*adoCn_);
    if (!t.ok()) return falha(adoCn_->lastError());
    if (adoCn_->Execute(QStringLiteral("DELETE FROM ConfigDoc WHERE CodKey IN ('101', '100')")) < 0) return falha(adoCn_->lastError());
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const auto& [chave, valor] : {std::pair{QStringLiteral("100"), certificado}, std::pair{QStringLiteral("101"), pasta}}) {
        if (valor.trimmed().isEmpty()) continue;
        crypto::cls2004Criptar c;
        try {
            c.DoEncrypta(agora + u'|' + valor, chave_);
        } catch (...) {
            return falha(QStringLiteral("Não foi possível cifrar a chave [") + chave + QStringLiteral("]."));
        }
        if (!c.Valido() || adoCn_->Execute(QStringLiteral("INSERT INTO ConfigDoc (CodKey, InfoKey, Registo) VALUES (?, ?, ?)"),
                                           {chave, c.texto(), agora}) < 0)
            return falha(c.Valido() ? adoCn_->lastError() : QStringLiteral("Não foi possível cifrar a chave [") + chave + QStringLiteral("]."));
    }
    if (!t.Commit()) return falha(adoCn_->lastError());
    return true;
}

bool ClsFTEletronica::Desligar()
{
    if (!adoCn_ || adoCn_->Execute(QStringLiteral("DELETE FROM ConfigDoc")) < 0) {
        lastErro_ = -1;
        mensagem_ = adoCn_ ? adoCn_->lastError() : QStringLiteral("Sem ligação à base de dados.");
        return false;
    }
    repoe();
    return true;
}

void instalaFTE()
{
    instalarFabricaFTE([] { return std::make_shared<ClsFTEletronica>(); });
}

} // namespace config
