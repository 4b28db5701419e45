/*
 * Writes numbered, signed documents and current-account entries straight into the test database
 * and rebuilds from the stored rows the text each signature covers. SetUp creates a key pair and
 * points the program at it; servico() ties a numbering object to an editor; escreve() and
 * escreveCC() then draw a number, insert the rows and sign them in one transaction. The
 * textoGuardado functions read those rows back, so that conferePorEntidade() can check the
 * signatures with openssl. The program folder is shared state, and CadeiaSerie::esquece() follows
 * each change of it.
 */
#include "DocumentosAssinados.h"
#include "documents/CalculoValores.h"
#include "crypto/clsRSACrypto.h"
#include "db/Direitos.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "db/cls2004MotorSQL.h"
#include "fiscal/CadeiaSerie.h"
#include "fiscal/PortaFiscal.h"
#include "fiscal/RegistoEmpresa.h"
#include "support/DbTest.h"
#include "base/ValoresPrograma.h"
#include "support/Feito.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <map>

namespace kvtest {

// The base fixture has to be up before anything here runs. The keys come next because the program
// values, the server's copy of the key and any signature made later depend on them. A fatal
// failure or a skip in the base leaves the rest undone.
void DocumentosAssinados::SetUp()
{
    DocumentosDb::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    chaves_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(criaChaves(chaves_->path(), QStringLiteral("frase de teste")));
    // Must get the same folder and phrase that criaChaves() used, since the private key is stored
    // under that phrase.
    programa_ = std::make_unique<ChavesPrograma>(chaves_->path(), QStringLiteral("frase de teste"));
    // The server judges each signature it stores with the company's key, as the owner's
    // preparation of the register gives it.
    if (engine() == db::Engine::PostgreSQL) {
        // Only the numbers of the public key (modulus, exponent, size) go to the server, and they
        // are written over the owner's connection.
        const clsRSACrypto::Numeros k = clsRSACrypto::NumerosChave(leTexto(chaves_->filePath(QStringLiteral("mykeyPU.pem"))));
        ASSERT_TRUE(kvtest::feito(db::gravaChaveEmpresa(cnDono(), k.modulo, k.expoente, k.bytes)));
    }
    CadeiaSerie::esquece();
    // Rate codes are the percentage behind a T, so 23 is stored as T23.
    for (const char* t : {"23", "13", "6", "0"})
        exec(QStringLiteral("INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('T%1', %1)").arg(QString::fromLatin1(t)));
    // Program codes: M07 (the authority's own), ISE (maps to M10), M99 and X1 (no authority code), BAD (maps to X99).
    for (const auto& [cod, at] : {std::pair{"M07", "M07"}, {"ISE", "M10"}, {"M99", ""}, {"X1", ""}, {"BAD", "X99"}})
        exec(QStringLiteral("INSERT INTO TipoIvaIsencao (CodIIva, CodATIIva) VALUES ('%1', '%2')").arg(QString::fromLatin1(cod), QString::fromLatin1(at)));
}

// Drops the separate register database whose name is derived from the company database's name.
// Does nothing on SQLite, and nothing when the owner's connection cannot be opened. FORCE ends
// sessions still connected to it, which would otherwise make the drop fail.
void DocumentosAssinados::apagaRegistoEmpresa()
{
    if (engine() != db::Engine::PostgreSQL) return;
    db::Connection admin;
    admin.CommandTimeout = 300; // a drop on a loaded server outlasts a statement's usual limit
    if (admin.Open(kvtest::postgresDono()))
        admin.Execute(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(RegistoEmpresa::nomeBase(cn().params().database)));
}

// An empty text means success here, so a failure shows its message in the test output. On
// PostgreSQL the preparation runs as the owner, on SQLite over the ordinary connection.
void DocumentosAssinados::preparaRegistoEmpresa()
{
    CadeiaSerie::esquece();
    ASSERT_EQ(CadeiaSerie::preparaRegistoEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn()).texto(), QString());
}

// Undoes SetUp backwards: the program values go before the temporary folder they point to, and the
// database goes last.
void DocumentosAssinados::TearDown()
{
    CadeiaSerie::esquece();
    programa_.reset();
    chaves_.reset();
    DocumentosDb::TearDown();
}

// Copies the encrypted private key and the public key. QFile::copy does not overwrite, so a key
// file already in pasta stays as it is.
void DocumentosAssinados::copiaChaves(const QString& pasta)
{
    for (const char* f : {"mykeyEnc.pem", "mykeyPU.pem"})
        QFile::copy(chaves_->filePath(QLatin1String(f)), QDir(pasta).filePath(QLatin1String(f)));
}

// Makes the program behave as another workstation with its own folder but the same keys. The keys
// are copied before the folder is switched, so the new folder is complete when it is first used.
// The switch lasts until posto() is called.
void DocumentosAssinados::outroPosto(const QString& pasta)
{
    copiaChaves(pasta);
    DV2004RotinasBase::Valores().PastaPrograma = pasta;
    CadeiaSerie::esquece();
}

// Goes back to the folder whose keys SetUp created; the counterpart of outroPosto().
void DocumentosAssinados::posto()
{
    DV2004RotinasBase::Valores().PastaPrograma = chaves_->path();
    CadeiaSerie::esquece();
}

// Creates a document type in series A whose code is built from the SAF-T number: 24 gives T24.
// Types 24 and 25 also get a DestTipoDoc, and the caller's extra columns come last.
qint32 DocumentosAssinados::tipoSaft(int saft, const QString& codigoAT, const Colunas& extra)
{
    Colunas v{{QStringLiteral("CodTipoDoc"), QStringLiteral("T%1").arg(saft)}, {QStringLiteral("SAFTTipoDoc"), saft},
              {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}, {QStringLiteral("ATSerieTipoDoc"), codigoAT}};
    if (saft == 24 || saft == 25) v.emplace_back(QStringLiteral("DestTipoDoc"), 2);
    for (const auto& e : extra) v.push_back(e);
    return novoTipo(v);
}

// Stores the key that the numbering object computes for the type. The type has to be loaded first,
// because the key is computed from the loaded object, and the update goes through the owner's
// connection.
void DocumentosAssinados::validaSerie(qint32 tipo)
{
    Cls2004Numeracao t;
    t.setAdoNum(&cn());
    ASSERT_TRUE(kvtest::feito(t.CarregaDocumento(tipo, QString())));
    execDono(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(tipo));
}

// Returns the pair on the heap because editar keeps a pointer to tipo inside the same object:
// moving a Servico by value would leave that pointer aimed at the old place. The connection must
// outlive the result. A type that fails to load is recorded as a test failure, but the object is
// still returned.
std::unique_ptr<DocumentosAssinados::Servico> DocumentosAssinados::servico(qint32 tipo, db::Connection* c)
{
    db::Connection& ligacao = c ? *c : cn();
    auto s = std::make_unique<Servico>();
    s->tipo.setAdoNum(&ligacao);
    s->tipo.setCodigoUtilizador(QStringLiteral("TESTE"));
    EXPECT_TRUE(kvtest::feito(s->tipo.CarregaDocumento(tipo, QString())));
    s->editar.setDocEmUso(&s->tipo);
    s->editar.setAdoCn(&ligacao);
    return s;
}

// Writes one document and signs it. A Servico passed in dado is reused instead of a new one; it
// must have d.tipo loaded and use the same connection, since the number comes from it while the
// row takes its type from d. Failures come back as ok false with a message, not as test failures,
// so that tests can expect them.
DocumentosAssinados::Escrito DocumentosAssinados::escreve(const Documento& d, db::Connection* c, Servico* dado)
{
    db::Connection& ligacao = c ? *c : cn();
    Escrito r;
    std::unique_ptr<Servico> novo = dado ? nullptr : servico(d.tipo, &ligacao);
    Servico* s = dado ? dado : novo.get();
    // Opened before the number is drawn, so that number, rows and signature are committed
    // together.
    db::Transaccao t(ligacao);
    if (!t.ok()) return {false, ligacao.lastError()};
    // The entity has to be set before the number is drawn: types that number by entity also
    // produce the entity's own number, which the insert reads from NumeroGeradoEntidade().
    s->tipo.setEntidadeID(d.entidade);
    const platform::ResultadoDe<qint32> numero = s->tipo.CarregaNovoNumero(d.data);
    if (!numero) return {false, numero.resultado().texto()};
    r.numero = *numero;
    // This is an SQL expression, not a value, so it goes into the statement text and cannot be a
    // bound parameter. A given d.gravado fixes the saving time.
    const QString gravado = d.gravado.isEmpty() ? ligacao.engine() == db::Engine::SQLite
                                                      ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')")
                                                      : QStringLiteral("LOCALTIMESTAMP")
                                                : DV2004RotinasBase::SQLTexto(d.gravado);
    // The lines make up the total (the last line takes what is left, split into its base and
    // the VAT at its rate), and the VAT summary groups them by rate: the stored document holds
    // together, as a signature asks.
    std::vector<Currency> ivaLinhas, liquidos;
    Currency soma;
    for (const Linha& l : d.linhas) {
        liquidos.push_back(l.liquido);
        ivaLinhas.push_back(Currency::fromDouble(l.liquido.toDouble() * l.iva.toDouble() / 100));
        soma += l.liquido + ivaLinhas.back();
    }
    // Without lines there is nothing to adjust, and size() - 1 would wrap around; the document
    // then has zero VAT and its whole total as net.
    if (!ivaLinhas.empty()) {
        size_t u = liquidos.size() - 1; // the last line with a value (a text line stays empty)
        while (u > 0 && liquidos[u].isZero()) --u;
        // Example: lines of 10.00 at 23% and 5.00 at 6% add up to 17.60. With a total of 18.66 the
        // last line gets 18.66 - 17.60 + 5.00 + 0.30 = 6.36, which splits into 6.00 net and 0.36
        // VAT.
        const Currency resto = d.total - soma + liquidos[u] + ivaLinhas[u];
        ivaLinhas[u] = CalculoValores::CalculaIvaIncluido(0, resto, d.linhas[u].iva.toDouble() / 100, 2);
        liquidos[u] = resto - ivaLinhas[u];
    }
    // A rate of -1 marks a free slot. Zero could not do so, because 0% is a real rate.
    Currency taxas[4] = {Currency(-1), Currency(-1), Currency(-1), Currency(-1)}, bases[4], valores[4], iva;
    for (size_t i = 0; i < d.linhas.size(); ++i) {
        // Finds the slot already holding this rate, or else the first free one: rates 23, 6, 23 go
        // to slots 0, 1 and 0.
        int k = 0;
        while (k < 3 && taxas[k] != Currency(-1) && taxas[k] != d.linhas[i].iva) ++k;
        taxas[k] = d.linhas[i].iva;
        bases[k] += liquidos[i];
        valores[k] += ivaLinhas[i];
        iva += ivaLinhas[i];
    }
    // Four rates, then four bases, then four VAT amounts: the order of the Iva, IncIva and ValIva
    // columns in the insert.
    QVariantList resumo;
    for (const Currency* c : {taxas, bases, valores})
        for (int k = 0; k < 4; ++k) resumo << QVariant::fromValue(c[k]);
    const long long n = ligacao.Execute(
        QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, TotIva, TotIli, IdEntidade, "
                       "TipoDestDocumento, NumSeqEntidadeDoc, CodIIvaDocumento, NContribuinteCliente, Facturado, Iva1, Iva2, Iva3, Iva4, IncIva1, IncIva2, IncIva3, "
                       "IncIva4, ValIva1, ValIva2, ValIva3, ValIva4) VALUES (?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(gravado),
        QVariantList{d.tipo, r.numero, d.data.toString(Qt::ISODate), QVariant::fromValue(d.total), QVariant::fromValue(iva),
                     QVariant::fromValue(d.total - iva), d.entidade,
                     s->tipo.TipoEntidade(), s->tipo.NumeraEntidade() ? s->tipo.NumeroGeradoEntidade() : 0, d.codIsencao,
                     d.nif.isEmpty() ? QVariant() : QVariant(d.nif)}
            + resumo);
    if (n != 1) return {false, ligacao.lastError()};
    // Has to be read before the next insert on this connection, which would change the last
    // identity.
    r.id = qint32(ligacao.LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
    // txtNumero is a pattern whose %1 receives the drawn number. If only one of the two texts is
    // given, the other column is set to NULL.
    if ((!d.nome.isEmpty() || !d.txtNumero.isEmpty())
        && ligacao.Execute(QStringLiteral("UPDATE Documento SET NomeCliente = ?, TxtNumDocumento = ? WHERE IdDocumento = ?"),
                           {d.nome.isEmpty() ? QVariant() : QVariant(d.nome), d.txtNumero.isEmpty() ? QVariant() : QVariant(d.txtNumero.arg(r.numero)), r.id})
               != 1)
        return {false, ligacao.lastError()};
    // A line carries IvaIncLinhaDoc 1 only when taking the remainder changed its net value: in the
    // example above the second line went from 5.00 to 6.00, so it gets 1 and the first gets 0.
    for (size_t i = 0; i < d.linhas.size(); ++i) {
        const Linha& l = d.linhas[i];
        // Typed values (no price); the line that takes what is left is split as a price with VAT is.
        if (ligacao.Execute(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, QuantLinhaDoc, LiquidoLinhaDoc, IliquidoLinhaDoc, "
                                           "IvaLinhaDoc, CodIIvaLinhaDoc, Desc1LinhaDoc, TotIvaLinhaDoc, NumLinhaDoc, IvaIncLinhaDoc) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {r.id, l.produto, l.quant, QVariant::fromValue(liquidos[i]), QVariant::fromValue(liquidos[i]), QVariant::fromValue(l.iva),
                             l.codIsencao, QVariant::fromValue(l.desconto1), QVariant::fromValue(ivaLinhas[i]), d.numeraLinhas ? int(i + 1) : 0,
                             ivaLinhas.empty() || liquidos[i] != l.liquido ? 1 : 0}) != 1)
            return {false, ligacao.lastError()};
    }
    // The row is inserted with Facturado 0 and moved to its state here, still before signing.
    // Anything but one updated row counts as a failure.
    if (d.estado != 0 && ligacao.Execute(QStringLiteral("UPDATE Documento SET Facturado = ? WHERE IdDocumento = ? AND Facturado = 0"), {d.estado, r.id}) != 1)
        return {false, ligacao.lastError()};
    // The document update must hit exactly one row, but the lines update fails only on a negative
    // result, since a document may have no lines.
    if (!d.operador.isEmpty()
        && (ligacao.Execute(QStringLiteral("UPDATE Documento SET ControloUser = ? WHERE IdDocumento = ?"), {d.operador, r.id}) != 1
            || ligacao.Execute(QStringLiteral("UPDATE LinhaDocumento SET ControloUser = ? WHERE IdDocumento = ?"), {d.operador, r.id}) < 0))
        return {false, ligacao.lastError()};
    // Signing comes last because the signature covers the stored rows.
    r.resultado = fiscal::assina({.editor = s->editar, .numero = r.numero, .documento = r.id, .data = d.data});
    r.ok = r.resultado.ok();
    r.mensagem = fiscal::mensagem(r.resultado);
    // A refused signature skips the commit, yet the result still carries the number, the id and
    // the message. That id then belongs to a row that was never committed.
    if (r.ok && !t.Commit()) return {false, ligacao.lastError()};
    return r;
}

// The current-account counterpart of escreve(): one entry with a single line, numbered, inserted
// and signed in one transaction, with the same rules for dado and for failures. ivaLinha replaces
// the computed VAT, which lets a test store a line whose VAT does not follow from its total.
DocumentosAssinados::Escrito DocumentosAssinados::escreveCC(qint32 tipo, const QDate& data, Currency debito, Currency credito, db::Connection* c,
                                                            Servico* dado, std::optional<Currency> ivaLinha, const QString& gravado)
{
    db::Connection& ligacao = c ? *c : cn();
    Escrito r;
    std::unique_ptr<Servico> novo = dado ? nullptr : servico(tipo, &ligacao);
    Servico* s = dado ? dado : novo.get();
    db::Transaccao t(ligacao);
    if (!t.ok()) return {false, ligacao.lastError()};
    const platform::ResultadoDe<qint32> numero = s->tipo.CarregaNovoNumero(data);
    if (!numero) return {false, numero.resultado().texto()};
    r.numero = *numero;
    const QString agora = !gravado.isEmpty()                         ? DV2004RotinasBase::SQLTexto(gravado)
                          : ligacao.engine() == db::Engine::SQLite ? QStringLiteral("strftime('%Y-%m-%d %H:%M:%S','now','localtime')")
                                                                   : QStringLiteral("LOCALTIMESTAMP");
    if (ligacao.Execute(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, DatEmiDocCC, InsertDate, ValorDebCC, ValorCreCC, "
                                       "SituacaoCC, IdDocumento) VALUES (?, ?, ?, %1, ?, ?, 0, 0)").arg(agora),
                        {tipo, r.numero, data.toString(Qt::ISODate), QVariant::fromValue(debito), QVariant::fromValue(credito)}) != 1)
        return {false, ligacao.lastError()};
    r.id = qint32(ligacao.LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC")));
    // One line at 23% whose total is the entry's value, its VAT the part of it at that rate.
    const Currency total = credito.isZero() || credito == debito ? debito : credito;
    // Rounds the base to cents and takes VAT as the difference, so both always add up to the
    // total: 10.00 / 1.23 gives 8.13, leaving 1.87.
    const Currency iva = ivaLinha ? *ivaLinha : total - Currency::fromDouble(std::round(total.toDouble() / 1.23 * 100) / 100);
    if (ligacao.Execute(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TxIvaLinhaCC, TotalLinhaCC, ValorIvaLinhaCC) VALUES (?, 1, 23, ?, ?)"),
                        {r.id, QVariant::fromValue(total), QVariant::fromValue(iva)}) != 1)
        return {false, ligacao.lastError()};
    r.resultado = fiscal::assina({.editor = s->editar, .numero = r.numero, .documento = r.id, .data = data, .contaCorrente = true});
    r.ok = r.resultado.ok();
    r.mensagem = fiscal::mensagem(r.resultado);
    if (r.ok && !t.Commit()) return {false, ligacao.lastError()};
    return r;
}

// Returns the first column of the first row as text, or an empty text when there is no row. The
// functions below rely on this: the first document of a chain has no previous signature.
QString DocumentosAssinados::coluna(const QString& sql)
{
    const db::Recordset rs = cn().OpenRecordset(sql);
    EXPECT_TRUE(rs.ok()) << sql.toStdString() << ": " << rs.error().toStdString();
    return rs.Eof() ? QString() : rs.Text(0);
}

namespace {
// issue date;saving date and time;number;total with two decimals;previous signature
QString assinadosJunta(const db::Recordset& rs, const QString& emissao, const QString& numero, Currency total, const QString& anterior)
{
    // Whole seconds only, so the milliseconds SQLite stores are dropped. For the first document of
    // a chain the text ends in a bare semicolon.
    const QDateTime gravado = rs.Date(QStringLiteral("InsertDate"));
    return QStringList{rs.Text(emissao).trimmed(), gravado.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), rs.Text(numero).trimmed(),
                       QString::number(total.toDouble(), 'f', 2), anterior.trimmed()}
        .join(u';');
}
} // namespace

// Rebuilds the signed text of a document in its type's chain. The previous signature is that of
// the same type with the number one lower, so document 7 takes it from document 6.
QString DocumentosAssinados::textoGuardado(qint32 id)
{
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
    EXPECT_FALSE(rs.Eof());
    const QString anterior = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = %1 AND NumDocumento = %2")
                                        .arg(rs.Long(QStringLiteral("IdTipoDoc"))).arg(rs.Long(QStringLiteral("NumDocumento")) - 1));
    return assinadosJunta(rs, QStringLiteral("DataEmiDocumento"), QStringLiteral("SAFT_TxtNo"), rs.Cur(QStringLiteral("TotDoc")), anterior);
}

// Same as textoGuardado(), for entries of the current account. Only rows with IdDocumento 0, as
// escreveCC() writes them, count as the previous link.
QString DocumentosAssinados::textoGuardadoCC(qint32 idCC)
{
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = ?"), {idCC});
    EXPECT_FALSE(rs.Eof());
    const QString anterior = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente WHERE IdTipoDocCC = %1 AND NumDocCC = %2 AND IdDocumento = 0")
                                        .arg(rs.Long(QStringLiteral("IdTipoDocCC"))).arg(rs.Long(QStringLiteral("NumDocCC")) - 1));
    // Must choose between debit and credit just as escreveCC() does: the credit, unless it is zero
    // or equal to the debit.
    const Currency deb = rs.Cur(QStringLiteral("ValorDebCC")), cre = rs.Cur(QStringLiteral("ValorCreCC"));
    return assinadosJunta(rs, QStringLiteral("DatEmiDocCC"), QStringLiteral("SAFT_TxtNo"), cre.isZero() || cre == deb ? deb : cre, anterior);
}

// Checks that each entity has its own unbroken numbering and, if assinados, its own chain of
// signatures. The pairs of entity and document id must be in writing order and start at each
// entity's first document: entities 1, 2, 1 are expected to hold numbers 1, 1 and 2.
void DocumentosAssinados::conferePorEntidade(const std::vector<std::pair<qint32, qint32>>& escritos, bool assinados)
{
    std::map<qint32, int> numeros;
    std::map<qint32, QString> ultima;
    for (const auto& [entidade, id] : escritos) {
        SCOPED_TRACE(QStringLiteral("entidade %1, documento %2").arg(entidade).arg(id).toStdString());
        const int n = ++numeros[entidade];
        const db::Recordset d = cn().OpenRecordset(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = ?"), {id});
        ASSERT_FALSE(d.Eof());
        EXPECT_EQ(d.Long(QStringLiteral("IdEntidade")), entidade);
        EXPECT_EQ(d.Long(QStringLiteral("NumSeqEntidadeDoc")), n);
        if (!assinados) continue;
        QString erro;
        // A document has two signatures: this one in the chain of its type, the one in
        // DocumentoAFT in the chain of its entity.
        EXPECT_TRUE(verificaComOpenssl(chaves_->path(), textoGuardado(id), d.Text(QStringLiteral("SAFT_Assinatura")), &erro)) << erro.toStdString();
        const db::Recordset f = cn().OpenRecordset(QStringLiteral("SELECT * FROM DocumentoAFT WHERE IdDocumento = ?"), {id});
        ASSERT_FALSE(f.Eof());
        EXPECT_EQ(f.Long(QStringLiteral("NumDocumento")), n);
        EXPECT_TRUE(f.Text(QStringLiteral("SAFT_AFT_TxtNo")).endsWith(QStringLiteral("/%1").arg(n))) << f.Text(QStringLiteral("SAFT_AFT_TxtNo")).toStdString();
        const QString texto = textoGuardadoAFT(id);
        // Ties the text to the signature seen in the previous round for this entity; openssl alone
        // would not show that the right predecessor was used.
        EXPECT_TRUE(texto.endsWith(u';' + ultima[entidade])) << texto.toStdString();
        const QString assinatura = f.Text(QStringLiteral("SAFT_AFT_Ass")).trimmed();
        EXPECT_TRUE(verificaComOpenssl(chaves_->path(), texto, assinatura, &erro)) << erro.toStdString();
        // Set only after the checks, which need the preceding document's signature.
        ultima[entidade] = assinatura;
    }
}

// The text of the entity's chain: same dates and total as textoGuardado(), but with the number
// text from DocumentoAFT, and the previous signature found by type, entity and the entity's number
// less one.
QString DocumentosAssinados::textoGuardadoAFT(qint32 id)
{
    const db::Recordset rs = cn().OpenRecordset(
        QStringLiteral("SELECT D.*, F.SAFT_AFT_TxtNo FROM Documento AS D INNER JOIN DocumentoAFT AS F ON D.IdDocumento = F.IdDocumento "
                       "WHERE D.IdDocumento = ?"), {id});
    EXPECT_FALSE(rs.Eof());
    const QString anterior = coluna(QStringLiteral("SELECT F.SAFT_AFT_Ass FROM Documento AS D INNER JOIN DocumentoAFT AS F ON D.IdDocumento = F.IdDocumento "
                                                   "WHERE D.IdTipoDoc = %1 AND D.IdEntidade = %2 AND D.NumSeqEntidadeDoc = %3")
                                        .arg(rs.Long(QStringLiteral("IdTipoDoc"))).arg(rs.Long(QStringLiteral("IdEntidade")))
                                        .arg(rs.Long(QStringLiteral("NumSeqEntidadeDoc")) - 1));
    return assinadosJunta(rs, QStringLiteral("DataEmiDocumento"), QStringLiteral("SAFT_AFT_TxtNo"), rs.Cur(QStringLiteral("TotDoc")), anterior);
}

} // namespace kvtest
