/*
 * Turns a typed customer card into a row of Cliente, or into a message for the operator. Checks
 * that need only the card and the country lookup run before the transaction opens. Inside it the
 * order matters: the NIF is tested, a code is chosen and tested, and only then is the row
 * inserted. The code returned is the one stored, known only after the commit.
 */
#include "pos/NovoCliente.h"

#include "db/RotinasSQL.h"
#include "base/RotinasCodigos.h"
#include "base/RotinasFiscais.h"
#include "db/Connection.h"
#include "db/Recordset.h"

namespace NovoCliente {

namespace {

// A text cut to its column's width, apostrophes as the literal routines write them.
QString ncTexto(const QString& t, int n) { return DV2004RotinasBase::TextoGuardado(t.trimmed().left(n)); }

Resultado ncRecusa(const QString& mensagem) { return Resultado{false, mensagem, {}}; }

} // namespace

Resultado Gravar(db::Connection& cn, const Dados& d, const Codigos& cfg, const QString& utilizador)
{
    const QString pais = d.Pais.trimmed().toUpper();
    const bool pt = pais == QStringLiteral("PT");
    const int nacionalidade = pt ? 0 : 1;
    // Portugal is stored as country 0 and is not looked up; for other codes a negative id means
    // the country table has no such entry.
    const long idPais = pt ? 0 : DV2004RotinasBase::IdPaisCodigo(cn, pais);
    const QString nif = DV2004RotinasBase::SoDigitos(d.NIF);
    if (idPais < 0) return ncRecusa(QStringLiteral("País indicado não existe na tabela!"));
    if (pt && nif.size() != 9) return ncRecusa(QStringLiteral("O NIF tem de ter 9 algarismos"));
    if (!DV2004RotinasBase::NIFValido(pais, nif)) return ncRecusa(QStringLiteral("Nº de Contribuinte é inválido."));
    // For a private customer 912345678 is refused, while 991234567 passes because 99 is excepted
    // from the 9s.
    if (pt && d.Particular &&
        (nif.startsWith(u'5') || nif.startsWith(u'6') || nif.startsWith(u'8') || (nif.startsWith(u'9') && !nif.startsWith(QStringLiteral("99")))))
        return ncRecusa(QStringLiteral("O NIF's começados por 5, 6, 8 ou 9 não podem ser indicados como particulares"));

    // The connection's last error is read when this is called, so call it straight after the
    // failing statement, before another one replaces the text.
    const auto falhou = [&cn] { return ncRecusa(QStringLiteral("Falha ao gravar o cliente: ") + cn.lastError()); };
    db::Transaccao t(cn);
    if (!t.ok()) return falhou();
    // Sets Registo to itself: no value changes, but the affected count tells how many customers
    // hold this NIF. Stored spaces are stripped, so "123 456 789" matches 123456789, and a NULL
    // IdPais counts as Portugal's 0.
    const long long nifs = cn.Execute(QStringLiteral("UPDATE Cliente SET Registo = Registo  WHERE REPLACE(NCTREntidade,' ','') = ? "
                                                     "AND NacionalidadeEntidade = ? AND COALESCE(IdPais,0) = ? "
                                                     "AND REPLACE(NCTREntidade,' ','') <> '999999990' "),
                                      {nif, nacionalidade, qlonglong(idPais)});
    if (nifs < 0) return falhou();
    if (nifs > 0) return ncRecusa(QStringLiteral("O NIF indicado já existe na lista de clientes"));
    const QString proximo = (cfg.CodCliInf != cfg.CodCliSup && cfg.CodAutoCli)
                               ? RotinasPosto::ProximoCodigoCliente(cn, cfg.CodCliInf, cfg.CodCliSup)
                               : DV2004RotinasBase::ProximoCodigo(cn, QStringLiteral("Cliente"), QStringLiteral("CodEntidade"), QString());
    QString codigo = proximo;
    // The first customer of a table without codes starts at 1 (the proposal has nothing to follow).
    if (codigo.isEmpty() && !(cfg.CodCliInf != cfg.CodCliSup && cfg.CodAutoCli)) {
        try {
            const db::Recordset rs =
                cn.Query(QStringLiteral("SELECT COUNT(*) AS n FROM Cliente WHERE CodEntidade IS NOT NULL AND CodEntidade <> ''"));
            // With coded customers present the code stays empty, and the sale point gets the
            // refusal below instead of a second "1".
            if (rs.ok() && rs.Long(QStringLiteral("n")) == 0) codigo = QStringLiteral("1");
        } catch (const std::exception&) {
            // the proposal's own query failed and spoiled the transaction: no code
        }
    }
    if (codigo.isEmpty()) return ncRecusa(QStringLiteral("Falha ao obter código para este cliente."));
    // Cut exactly as in the insert, so the text tested is the text that will be stored.
    const long long codigos = cn.Execute(QStringLiteral("UPDATE Cliente SET Registo = Registo  WHERE CodEntidade = ?"), {ncTexto(codigo, 10)});
    if (codigos < 0) return falhou();
    if (codigos > 0) return ncRecusa(QStringLiteral("ERRO: Foi gerado um código duplicado para este cliente "));
    const QString hoje = cn.motor().DataServidorTexto();
    // The server's date text is pasted in twice through %1; the thirteen bound values must keep
    // the order of the question marks.
    const long long n = cn.Execute(
        QStringLiteral("INSERT INTO Cliente ( CodEntidade, NomeEntidade, LocaEntidade, MoraEntidade,  CPostalEntidade, NCTREntidade, "
                       "ActivaEntidade,  MoedaBase, IvaIsentoEntidade, ParticularEntidade,  NacionalidadeEntidade, IdPais, "
                       "EmailEntidade, TeleEntidade, Obs1Entidade,  Registo, ControloUser, Controlodata )  VALUES ( "
                       "?, ?, ?, ?, ?, ?, 1, 1, 0, ?, ?, ?, ?, ?, ?, %1, ?, %1 ) ")
            .arg(hoje),
        {ncTexto(codigo, 10), ncTexto(d.Nome, 50), ncTexto(d.Localidade, 50), ncTexto(d.Morada, 50), ncTexto(d.CPostal, 50),
         ncTexto(nif, 20), d.Particular ? 1 : 0, nacionalidade, qlonglong(idPais), ncTexto(d.Email, 50), ncTexto(d.Telefone, 20),
         ncTexto(d.Obs, 50), ncTexto(utilizador, 10)});
    if (n != 1) return falhou();
    if (!t.Commit()) return falhou();
    return Resultado{true, {}, ncTexto(codigo, 10)};
}

} // namespace NovoCliente
