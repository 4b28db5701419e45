/*
 * Reads and writes the signing settings of electronic invoices, one enciphered row a setting in
 * ConfigDoc. ReadDados forgets the former values, then deciphers the rows into the fields, or
 * reports that there is no table yet. Gravar replaces the certificate and the folder in the table
 * without touching the fields, so a new ReadDados is needed to see them. Both derive the cipher
 * key from the tax number, which must therefore be the same in both calls.
 */
#include "config/ClsFTEletronica.h"
#include "crypto/cls2004Criptar.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/Schema.h"

#include <QDateTime>

namespace config {

namespace {
// "500 100.200" and "500100200" give the same key; other characters, such as a country prefix,
// stay and change it.
QString chaveDe(QString nif) { return nif.remove(u' ').remove(u'.'); }
platform::Resultado semLigacao() { return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Sem ligação à base de dados.")); }
} // namespace

void ClsFTEletronica::repoe()
{
    // Settings with no row in the table would otherwise keep the values of an earlier read,
    // perhaps of another company.
    ClienteID.clear();
    ClienteSecret.clear();
    ClienteHttp.clear();
    AutorizadorID.clear();
    AutorizadorSecret.clear();
    CertAlias.clear();
    Certificado.clear();
    pasta_.clear();
    ativa_ = false;
}

platform::Resultado ClsFTEletronica::CriarTabelaConfigDoc()
{
    if (!adoCn_) return semLigacao();
    db::SchemaSet todas, so;
    db::declareAllTables(todas);
    // The declaration comes from the program's full schema, so the table is defined in one place,
    // but the set passed on holds ConfigDoc alone.
    if (const auto* t = todas.find(QStringLiteral("ConfigDoc"))) so.table(t->name) = *t;
    return db::createTables(*adoCn_, so);
}

platform::ResultadoDe<QString> ClsFTEletronica::ReadDados(const QString& nif)
{
    chave_ = chaveDe(nif);
    repoe();
    if (!adoCn_ || !adoCn_->IsOpen()) return semLigacao();
    if (adoCn_->TableExists(QStringLiteral("ConfigDoc"))) {
        if (platform::Resultado lido = LerConfigDoc(); !lido) return lido;
        // An empty text means the table was read; a text with words means there was no table to
        // read.
        return QString();
    }
    // The owner makes the company's table; a sale point's login would make it in the work
    // schema, where every sale point writes and no one reads it: signing stays off.
    if (adoCn_->CriaNoEsquema())
        if (platform::Resultado feita = CriarTabelaConfigDoc(); !feita) return feita;
    return QStringLiteral("Sem dados para assinar documentos...");
}

platform::Resultado ClsFTEletronica::LerConfigDoc()
{
    db::Recordset rs = adoCn_->OpenRecordset(QStringLiteral("SELECT * FROM ConfigDoc ORDER BY CodKey"));
    if (!rs.ok()) return adoCn_->ultimaFalha();
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString chave = rs.Text(QStringLiteral("CodKey")).trimmed();
        QString texto = rs.Text(QStringLiteral("InfoKey")).trimmed();
        texto.replace(QChar(0xB4), u'\'');
        const auto c = crypto::cls2004Criptar::Desencripta(texto, chave_);
        // One value that cannot be deciphered, as under a different tax number, ends the reading
        // and refuses the whole.
        if (!c) return platform::Resultado::recusada(QStringLiteral("Falha ao descodificar a chave [") + chave + QStringLiteral("]..."));
        // Gravar puts the time and a bar before each value: "yyyy-MM-dd HH:mm:ss" has 19
        // characters, the bar makes 20, and the value starts at index 20.
        const QString v = c->texto.mid(20);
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
    return {};
}

platform::Resultado ClsFTEletronica::Gravar(const QString& pasta, const QString& certificado, const QString& nif)
{
    chave_ = chaveDe(nif);
    if (!adoCn_ || !adoCn_->IsOpen()) return semLigacao();
    const auto naoCifrada = [](const QString& chave) {
        return platform::Resultado::falha(platform::Falha::Motor, QStringLiteral("Não foi possível cifrar a chave [") + chave + QStringLiteral("]."));
    };
    // Each failure below returns before Commit, so the deletion is not committed without the rows
    // that replace it.
    db::Transaccao t(*adoCn_);
    if (!t.ok()) return adoCn_->ultimaFalha();
    if (adoCn_->Execute(QStringLiteral("DELETE FROM ConfigDoc WHERE CodKey IN ('101', '100')")) < 0) return adoCn_->ultimaFalha();
    const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const auto& [chave, valor] : {std::pair{QStringLiteral("100"), certificado}, std::pair{QStringLiteral("101"), pasta}}) {
        // The old row is deleted by now, so skipping a blank value is what removes its setting.
        if (valor.trimmed().isEmpty()) continue;
        const auto c = crypto::cls2004Criptar::Encripta(agora + u'|' + valor, chave_);
        if (!c) return naoCifrada(chave);
        if (adoCn_->Execute(QStringLiteral("INSERT INTO ConfigDoc (CodKey, InfoKey, Registo) VALUES (?, ?, ?)"), {chave, c->texto, agora}) < 0)
            return adoCn_->ultimaFalha();
    }
    if (!t.Commit()) return adoCn_->ultimaFalha();
    return {};
}

platform::Resultado ClsFTEletronica::Desligar()
{
    if (!adoCn_) return semLigacao();
    if (adoCn_->Execute(QStringLiteral("DELETE FROM ConfigDoc")) < 0) return adoCn_->ultimaFalha();
    // The fields are emptied after the rows are gone; if the deletion fails they keep their
    // values.
    repoe();
    return {};
}

void instalaFTE()
{
    // The factory makes a new object at each call, with no connection of its own: the load lends
    // it one around ReadDados.
    instalarFabricaFTE([] { return std::make_shared<ClsFTEletronica>(); });
}

} // namespace config
