/*
 * Turns database rows into entity cards in two layers. Carrega builds the SELECT from the field
 * groups asked for, runs it and passes the first row to Ler, which can also be called directly
 * with a row from another query. Ler picks column names by the row's origin and goes through
 * Leitor, which tests that a column exists before it converts and stores. A group left out of the
 * query therefore leaves its card fields alone.
 */
#include "accounts/LeituraFicha.h"

#include "accounts/clsFichaEntidade.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"

#include <QStringList>
#include <cmath>

namespace LeituraFicha {

namespace {

// Holds the row by reference, so it must not outlive it. The one-argument forms convert a column;
// the others store the result, through a setter or straight into a field, and only when the column
// is there. A NULL in a present column still overwrites the card, a missing column does not.
struct Leitor {
    const db::Recordset& rs;
    bool tem(const char* c) const { return rs.HasField(QString::fromLatin1(c)); }
    QString texto(const char* c) const { return rs.Text(QString::fromLatin1(c)).trimmed(); }
    // Text that is no number reads as 0, and halves go away from zero: "2.5" gives 3.
    qint32 inteiro(const char* c) const { return qint32(std::lround(texto(c).toDouble())); }
    Currency moeda(const char* c) const { return DV2004RotinasBase::TextoParaMoeda(rs.Text(QString::fromLatin1(c))); }

    void texto(const char* c, void (clsFichaEntidade::*set)(const QString&), clsFichaEntidade& f) const
    {
        if (tem(c)) (f.*set)(texto(c));
    }
    void texto(const char* c, QString& v) const
    {
        if (tem(c)) v = texto(c);
    }
    void inteiro(const char* c, void (clsFichaEntidade::*set)(int32_t), clsFichaEntidade& f) const
    {
        if (tem(c)) (f.*set)(inteiro(c));
    }
    void curto(const char* c, int16_t& v) const
    {
        if (tem(c)) v = int16_t(inteiro(c));
    }
    void sinal(const char* c, bool& v) const
    {
        // Any other number, and text that is no number, stores false.
        if (tem(c)) v = inteiro(c) == 1;
    }
    void moeda(const char* c, Currency& v) const
    {
        if (tem(c)) v = moeda(c);
    }
};

} // namespace

void Ler(const db::Recordset& linha, clsFichaEntidade& f, Origem origem)
{
    const Leitor l{linha};
    using F = clsFichaEntidade;
    // This origin sets no id, code, locality or e-mail: a card used before keeps the old ones
    // unless the caller clears or sets them.
    if (origem == Origem::Mesa) {
        l.texto("NomeMesa", &F::setMNomeEntidade, f);
        l.texto("MoraMesa", &F::setMMoraEntidade, f);
        l.texto("CPostMesa", &F::setMCPostalEntidade, f);
        l.texto("NIFMesa", &F::setMNCtrEntidade, f);
        l.texto("PaisMesa", f.mCodigoPais);
        l.sinal("ParticularMesa", f.Particular);
        return;
    }
    // Only the name, address, locality, postal code and tax number change column names:
    // NomeCliente and NomeEntidade both end in setMNomeEntidade.
    const bool doc = origem == Origem::Documento;
    l.inteiro("IdEntidade", &F::setMIdEntidade, f);
    l.inteiro("IdVendedor", &F::setMIdVendedor, f);
    l.texto("CodEntidade", &F::setMCodEntidade, f);
    l.texto(doc ? "NomeCliente" : "NomeEntidade", &F::setMNomeEntidade, f);
    l.texto(doc ? "MoradaCliente" : "MoraEntidade", &F::setMMoraEntidade, f);
    l.texto(doc ? "LocalidadeCliente" : "LocaEntidade", &F::setMLocaEntidade, f);
    l.texto(doc ? "CPostalCliente" : "CPostalEntidade", &F::setMCPostalEntidade, f);
    l.texto(doc ? "NContribuinteCliente" : "NCtrEntidade", &F::setMNCtrEntidade, f);
    l.texto("EmailEntidade", &F::setMEmailEntidade, f);
    l.texto("CodigoPais", f.mCodigoPais);
    l.sinal("ParticularEntidade", f.Particular);
    if (doc) return; // what else a header row holds is the document's, not the card's
    l.texto("TeleEntidade", f.EntidadeTelef);
    l.texto("Obs1Entidade", f.EntidadeObs1);
    l.texto("CodIIvaEntidade", f.CodIIva);
    l.sinal("TemDescEntidade", f.UsaDescontosClasse);
    // These three come from the customer type, the next three from the entity itself. An entity
    // without a type still has the joined columns, as NULL, so its class becomes 0.
    l.curto("ClasseTipoCliente", f.ClasseDescontoClasse);
    l.moeda("DescontoTipoCliente", f.DescontoBaseClasse);
    l.moeda("D2TipoCliente", f.Desconto2BaseClasse);
    l.curto("TipoDescEntidade", f.ClasseDescontoCliente);
    l.moeda("DescBaseEntidade", f.DescontoBaseCliente);
    l.moeda("D2BaseEntidade", f.Desconto2BaseCliente);
}

QString SqlPais()
{
    // A NULL P.IdPais means that the LEFT JOIN found no country. COALESCE makes a NULL IsoPais
    // count as blank: with CodPais 'ES' and IsoPais NULL the answer is 'ES'.
    return QStringLiteral("CASE WHEN P.IdPais IS NULL THEN 'PT' ELSE CASE WHEN LENGTH(TRIM(COALESCE(P.IsoPais, ''))) = 0 THEN P.CodPais "
                          "ELSE P.IsoPais END END");
}

// tabela and onde become part of the statement's text, and only valores is bound, so onde needs
// one placeholder per value. It may name columns of E, but of P only with Contactos and of T only
// with Descontos.
db::Recordset Carrega(db::Connection& cn, const QString& tabela, unsigned campos, const QString& onde, const QVariantList& valores,
                      clsFichaEntidade& f)
{
    // Ler does not read IvaIsentoEntidade; it is selected for the caller to take from the returned
    // row.
    QStringList colunas{QStringLiteral("E.IdEntidade"), QStringLiteral("E.IdVendedor"), QStringLiteral("E.CodEntidade"),
                        QStringLiteral("E.NomeEntidade"), QStringLiteral("E.IvaIsentoEntidade")};
    QString juncoes;
    // The groups are bits: Contactos | Descontos is 5 and adds both joins but not CodIIvaEntidade.
    // The joins are LEFT so that an entity without a country or type is still found.
    if (campos & Contactos) {
        colunas << QStringLiteral("E.CPostalEntidade") << QStringLiteral("E.ParticularEntidade") << QStringLiteral("E.LocaEntidade")
                << QStringLiteral("E.MoraEntidade") << QStringLiteral("E.NCtrEntidade") << QStringLiteral("E.EmailEntidade")
                << QStringLiteral("E.TeleEntidade") << QStringLiteral("E.Obs1Entidade") << SqlPais() + QStringLiteral(" AS CodigoPais");
        juncoes += QStringLiteral(" LEFT JOIN Paises AS P ON E.IdPais = P.IdPais");
    }
    if (campos & CodigoIva) colunas << QStringLiteral("E.CodIIvaEntidade");
    if (campos & Descontos) {
        colunas << QStringLiteral("E.TemDescEntidade") << QStringLiteral("E.TipoDescEntidade") << QStringLiteral("E.DescBaseEntidade")
                << QStringLiteral("E.D2BaseEntidade") << QStringLiteral("T.ClasseTipoCliente") << QStringLiteral("T.DescontoTipoCliente")
                << QStringLiteral("T.D2TipoCliente");
        juncoes += QStringLiteral(" LEFT JOIN TipoCliente AS T ON E.IdTipoCliente = T.IdTipoCliente");
    }
    db::Recordset rs = cn.Query(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela
                                    + QStringLiteral(" AS E") + juncoes + QStringLiteral(" WHERE ") + onde,
                                valores);
    if (!rs.Eof()) Ler(rs, f);
    return rs;
}

void Limpa(clsFichaEntidade& f)
{
    f.setMIdEntidade(0);
    f.setMIdVendedor(0);
    // Clears, with the ids above and the two fields below, exactly what Ler can fill from a
    // document header. Telephone, notes, VAT code and discounts stay, so a reused card may still
    // carry them.
    for (auto set : {&clsFichaEntidade::setMCodEntidade, &clsFichaEntidade::setMNomeEntidade, &clsFichaEntidade::setMMoraEntidade,
                     &clsFichaEntidade::setMLocaEntidade, &clsFichaEntidade::setMCPostalEntidade, &clsFichaEntidade::setMNCtrEntidade,
                     &clsFichaEntidade::setMEmailEntidade})
        (f.*set)(QString());
    f.mCodigoPais.clear();
    f.Particular = false;
}

} // namespace LeituraFicha
