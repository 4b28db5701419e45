// What a signature certifies, guarded by the database itself: each forbidden change tried by the
// engine's own client (the sqlite3 shell on the company file, psql on the company database) on
// signed rows of every guarded table is refused and leaves the rows as they were; the program's
// own operations on the same rows still pass; a company made before the guard gets it at start.
#include "DocumentosAssinados.h"

#include "base/BaseDadosEmpresa.h"
#include "crypto/clsRSACrypto.h"
#include "db/ConnectionString.h"
#include "db/Direitos.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "posting/cls06Regra.h"
#include "posting/clsDocumento.h"
#include "support/Feito.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"

#include <QRegularExpression>
#include "support/OperadorServidor.h"
#include "users/EntradaUtilizador.h"
#include "users/cls2004UserFact.h"

#include <QRandomGenerator>
#include <QScopeGuard>


namespace {

class ProteccaoAssinadosTest : public kvtest::DocumentosAssinados {
protected:
    bool clienteExterno(const QString& sql, QString& erro) { return kvtest::clienteExterno(cn(), sql, erro); }
    QString retrato()
    {
        QString s;
        for (const char* t : {"Documento", "LinhaDocumento", "CCorrente", "LinhaCCorrente"})
            s += kvtest::CadaFalha::retrato(cn(), QString::fromLatin1(t));
        return s;
    }
};

TEST_P(ProteccaoAssinadosTest, TheEnginesOwnClientCannotChangeOrDeleteASignedRow)
{
    const qint32 ft = tipoSaft(1);
    const qint32 rc = tipoSaft(26, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), 1}});
    Documento d{ft};
    d.linhas = {Linha(1, Currency(10), Currency(23)), Linha(2, Currency(20), Currency(6))};
    d.total = Currency::fromRaw(335000); // 10 + 2,30 + 20 + 1,20
    const Escrito f = escreve(d);
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const Escrito r = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    // An unsigned document: its line may not move into the signed one. Open and numbered, it is the
    // owner's own doing (no company login stores one in a series that signs).
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 90, 0)").arg(ft));
    const qint64 livre = cnDono().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 1, 5)").arg(livre));
    const qint64 linhaLivre = cn().LastIdentity(QStringLiteral("LinhaDocumento"), QStringLiteral("IdLinhaDoc"));
    const QString D = QStringLiteral(" WHERE IdDocumento = %1").arg(f.id), C = QStringLiteral(" WHERE IdCC = %1").arg(r.id);
    // The signed document's stock movement, current-account entry and its till movement.
    exec(QStringLiteral("INSERT INTO Movimento (IdProduto, QtOutMov, ValOutMov, IdDocQtMov, IdDocValMov) VALUES (1, 2, 20, %1, %1)").arg(f.id));
    exec(QStringLiteral("INSERT INTO CCorrente (IdDocumento, IdEntidade, ValorDebCC) VALUES (%1, 1, 33.5)").arg(f.id));
    const qint64 entrada = cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"));
    exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DebMovConta, IdMovCC) VALUES (1, 33.5, %1)").arg(entrada));
    const QString M = QStringLiteral(" WHERE IdMovCC = %1").arg(entrada);

    struct Caso {
        const char* oque;
        QString sql;
    };
    const std::vector<Caso> casos{
        {"issue date", QStringLiteral("UPDATE Documento SET DataEmiDocumento = '2024-06-01'") + D},
        {"customer tax number", QStringLiteral("UPDATE Documento SET NContribuinteCliente = '999999990'") + D},
        {"customer name", QStringLiteral("UPDATE Documento SET NomeCliente = 'Outro'") + D},
        {"number", QStringLiteral("UPDATE Documento SET NumDocumento = 99") + D},
        {"total", QStringLiteral("UPDATE Documento SET TotDoc = 1") + D},
        {"VAT total", QStringLiteral("UPDATE Documento SET TotIva = 0") + D},
        {"VAT summary base", QStringLiteral("UPDATE Documento SET IncIva1 = 1") + D},
        {"VAT summary rate", QStringLiteral("UPDATE Documento SET Iva2 = 23") + D},
        {"VAT summary value", QStringLiteral("UPDATE Documento SET ValIva1 = 0") + D},
        {"signature changed", QStringLiteral("UPDATE Documento SET SAFT_Assinatura = 'QUFB'") + D},
        {"signature cleared", QStringLiteral("UPDATE Documento SET SAFT_Assinatura = NULL") + D},
        {"saving time", QStringLiteral("UPDATE Documento SET InsertDate = NULL") + D},
        {"signed number, case only", QStringLiteral("UPDATE Documento SET SAFT_TxtNo = lower(SAFT_TxtNo)") + D},
        {"ATCUD of the QR code", QStringLiteral("UPDATE Documento SET ATCUD = 'X-1'") + D},
        {"a column of no group", QStringLiteral("UPDATE Documento SET ObsDoc = 'outra'") + D},
        {"annulled back to open", QStringLiteral("UPDATE Documento SET Facturado = 0") + D},
        {"annulled with no reason", QStringLiteral("UPDATE Documento SET Facturado = 2") + D},
        {"printed mark of another value", QStringLiteral("UPDATE Documento SET PrintDoc = 2") + D},
        {"current-account printed mark of another value", QStringLiteral("UPDATE CCorrente SET PrintDoc = 2") + C},
        {"receipt paid beyond its value", QStringLiteral("UPDATE CCorrente SET PagoDebCC = 1010") + C},
        {"receipt discounted beyond its value", QStringLiteral("UPDATE CCorrente SET PagoDebCC = 6, DescDebCC = 5") + C},
        {"document deleted", QStringLiteral("DELETE FROM Documento") + D},
        {"line value", QStringLiteral("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 1") + D},
        {"line rate", QStringLiteral("UPDATE LinhaDocumento SET IvaLinhaDoc = 6") + D},
        {"line VAT", QStringLiteral("UPDATE LinhaDocumento SET TotIvaLinhaDoc = 0") + D},
        {"line quantity", QStringLiteral("UPDATE LinhaDocumento SET QuantLinhaDoc = 3") + D},
        {"line product", QStringLiteral("UPDATE LinhaDocumento SET IdProduto = 7") + D},
        {"line added", QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 3, 1)").arg(f.id)},
        // Refused whole, the unsigned document's line with it.
        {"lines added, one of them to an unsigned document",
         QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 3, 1), (%2, 4, 1)").arg(livre).arg(f.id)},
        {"line moved in", QStringLiteral("UPDATE LinhaDocumento SET IdDocumento = %1 WHERE IdLinhaDoc = %2").arg(f.id).arg(linhaLivre)},
        {"line moved out", QStringLiteral("UPDATE LinhaDocumento SET IdDocumento = %1").arg(livre) + D},
        {"lines deleted", QStringLiteral("DELETE FROM LinhaDocumento") + D},
        {"stock movement deleted", QStringLiteral("DELETE FROM Movimento WHERE IdDocQtMov = %1").arg(f.id)},
        {"stock movement's quantity", QStringLiteral("UPDATE Movimento SET QtOutMov = 0 WHERE IdDocValMov = %1").arg(f.id)},
        {"sale's entry deleted", QStringLiteral("DELETE FROM CCorrente") + D},
        {"sale's entry value", QStringLiteral("UPDATE CCorrente SET ValorDebCC = 0") + D},
        {"till movement deleted", QStringLiteral("DELETE FROM MovimentoContaB") + M},
        {"till movement's amount", QStringLiteral("UPDATE MovimentoContaB SET DebMovConta = 0") + M},
        {"current-account value", QStringLiteral("UPDATE CCorrente SET ValorDebCC = 1") + C},
        {"current-account date", QStringLiteral("UPDATE CCorrente SET DatEmiDocCC = '2024-06-01'") + C},
        {"current-account customer", QStringLiteral("UPDATE CCorrente SET NCtrEntidade = '999999990'") + C},
        {"current-account signature", QStringLiteral("UPDATE CCorrente SET SAFT_Assinatura = ''") + C},
        {"current-account deleted", QStringLiteral("DELETE FROM CCorrente") + C},
        {"current-account line", QStringLiteral("UPDATE LinhaCCorrente SET TotalLinhaCC = 1") + C},
        {"current-account line added", QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TotalLinhaCC) VALUES (%1, 1)").arg(r.id)},
        {"current-account lines added from a query", QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, TotalLinhaCC) SELECT IdCC, 1 FROM CCorrente") + C},
        {"current-account lines deleted", QStringLiteral("DELETE FROM LinhaCCorrente") + C},
    };
    const auto tudo = [&] {
        return retrato() + kvtest::CadaFalha::retrato(cn(), QStringLiteral("Movimento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("MovimentoContaB"));
    };
    const QString antes = tudo();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        QString erro;
        EXPECT_FALSE(clienteExterno(c.sql, erro)) << c.sql.toStdString();
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    }
    // No setting of the session's hides a change: the exchange rate moved where the session
    // prints numbers without their decimals.
    if (engine() == db::Engine::PostgreSQL) {
        for (const QString& sql : {QStringLiteral("SET extra_float_digits = -15; UPDATE Documento SET CambioDocumento = CambioDocumento + 0.4") + D,
                                   QStringLiteral("SET extra_float_digits = -15; UPDATE CCorrente SET CambioDocumento = CambioDocumento + 0.4") + C}) {
            QString erro;
            EXPECT_FALSE(clienteExterno(sql, erro)) << sql.toStdString();
            EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
        }
    }
    EXPECT_EQ(tudo(), antes);
    QString erro;
    // The engine names the document where it can.
    clienteExterno(QStringLiteral("UPDATE Documento SET TotDoc = 1") + D, erro);
    EXPECT_EQ(db::mensagemAssinado(cn(), erro, QStringLiteral("Documento"), f.id),
              QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."));
    // What the program still writes on them, and the unsigned row, pass.
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 1, DataPrintDoc = '2024-05-03', ExportDoc = 1, ExpDocSAFT = 1") + D,
                               QStringLiteral("UPDATE Documento SET NomeCliente = NomeCliente, TotDoc = TotDoc, CambioDocumento = CambioDocumento") + D,
                               QStringLiteral("UPDATE LinhaDocumento SET ProcLinhaDoc = 2, QuantGastaLinhaDoc = 1") + D,
                               QStringLiteral("UPDATE CCorrente SET PagoDebCC = 5, SituacaoCC = 1, PrintDoc = 1") + C,
                               QStringLiteral("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 6 WHERE IdLinhaDoc = %1").arg(linhaLivre)})
        EXPECT_TRUE(clienteExterno(sql, erro)) << sql.toStdString() << "\n" << erro.toStdString();
    // The unsigned row, numbered, is deleted by no company login (PostgreSQL: the server's wall).
    if (engine() == db::Engine::PostgreSQL) {
        EXPECT_FALSE(clienteExterno(QStringLiteral("DELETE FROM Documento WHERE IdDocumento = %1").arg(livre), erro));
        EXPECT_TRUE(erro.contains(QStringLiteral("um documento numerado não se apaga"))) << erro.toStdString();
    }
    // Printed once, a copy from then on: the mark is never taken back.
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 0") + D, QStringLiteral("UPDATE CCorrente SET PrintDoc = 0") + C}) {
        EXPECT_FALSE(clienteExterno(sql, erro)) << sql.toStdString();
        EXPECT_TRUE(db::recusaAssinado(erro)) << erro.toStdString();
    }
    // The signatures still verify against what is stored.
    QString falha;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(f.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento") + D), &falha))
        << falha.toStdString();
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardadoCC(r.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente") + C), &falha))
        << falha.toStdString();
}

// The server's own check of a signature (the one every sale login's document meets at commit),
// over generated texts, plain ASCII as the program's or not, with keys of the sizes and
// exponents a company may give, each written by the owner while another session goes on
// checking: a signature of the text by the company's key verifies (spaces about it too); the
// same with one character of the text changed, or the signature of another text, does not.
TEST_P(ProteccaoAssinadosTest, TheServersCheckOfASignatureHoldsForEveryKeySize)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "the server's own check";
    const quint32 semente = QRandomGenerator::global()->generate();
    QRandomGenerator r(semente);
    const QString letras = QStringLiteral("0123456789;:-./TZ ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\u00e7\u00e3\u00e9\u00ba");
    const auto texto = [&](bool ascii) {
        QString t;
        for (int i = 0, n = int(r.bounded(1, 200)); i < n; ++i) t += letras.at(int(r.bounded(letras.size() - (ascii ? 4 : 0))));
        return t;
    };
    // The till's session: it keeps what it worked out of a key across the owner's rewrites.
    db::Connection posto;
    ASSERT_TRUE(posto.Open(connectionStringDono())) << posto.lastError().toStdString();
    const struct {
        int bits;
        const char* expoente;
    } chaves[] = {{1024, "65537"}, {2048, "3"}, {4096, "65537"}, {1024, "18446744073709551617"}};
    for (const auto& c : chaves) {
        SCOPED_TRACE(QStringLiteral("semente %1, chave de %2 bits, expoente %3").arg(semente).arg(c.bits).arg(QLatin1String(c.expoente)).toStdString());
        QTemporaryDir pasta;
        ASSERT_TRUE(kvtest::openssl({"genpkey", "-algorithm", "RSA", "-pkeyopt", QStringLiteral("rsa_keygen_bits:%1").arg(c.bits), "-pkeyopt",
                                     QStringLiteral("rsa_keygen_pubexp:%1").arg(QLatin1String(c.expoente)), "-out", "k.pem"},
                                    pasta.path()));
        ASSERT_TRUE(kvtest::openssl({"pkey", "-in", "k.pem", "-pubout", "-out", "pu.pem"}, pasta.path()));
        const clsRSACrypto::Numeros k = clsRSACrypto::NumerosChave(kvtest::leTexto(pasta.filePath(QStringLiteral("pu.pem"))));
        ASSERT_TRUE(kvtest::feito(db::gravaChaveEmpresa(cnDono(), k.modulo, k.expoente, k.bytes)));
        const auto assina = [&](const QString& t) {
            QFile f(pasta.filePath(QStringLiteral("t.txt")));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(t.toLatin1());
            f.close();
            EXPECT_TRUE(kvtest::openssl({"dgst", "-sha1", "-sign", "k.pem", "-out", "a.bin", "t.txt"}, pasta.path()));
            QFile a(pasta.filePath(QStringLiteral("a.bin")));
            EXPECT_TRUE(a.open(QIODevice::ReadOnly));
            return QString::fromLatin1(a.readAll().toBase64());
        };
        const auto confere = [&](const QString& assinatura, const QString& t) {
            return posto.Scalar(QStringLiteral("SELECT CAST(kv_rsa_confere(?, ?) AS INTEGER)"), {assinatura, t}).toInt();
        };
        for (int i = 0; i < 4; ++i) {
            const QString t = texto(i % 2 == 0);
            const QString a = assina(t);
            EXPECT_EQ(confere(a, t), 1) << t.toStdString();
            EXPECT_EQ(confere(QStringLiteral(" ") + a + QStringLiteral("\n"), t), 1) << t.toStdString();
            QString outro = t;
            const int j = int(r.bounded(outro.size()));
            outro[j] = outro.at(j) == u'0' ? u'1' : u'0';
            EXPECT_EQ(confere(a, outro), 0) << outro.toStdString();
            EXPECT_EQ(confere(assina(t + u'x'), t), 0) << t.toStdString();
        }
    }
}

// The marks that still change on a signed row, each tried in order on one document and one
// receipt, by the engine's own client and by the program's connection: each moves only the way
// the program moves it, and the refusal is the database's.
TEST_P(ProteccaoAssinadosTest, TheMarksThatStillChangeMoveOnlyOneWay)
{
    const qint32 ft = tipoSaft(1);
    const qint32 rc = tipoSaft(26, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), 1}});
    struct Passo {
        const char* oque;
        QStringList sql; // run in this order, in one go
        bool aceite;
        bool licenca = false; // on the program's connection, under the leave of an operator's proof
        bool recibo = false;  // the leave is the receipt's
    };
    const auto motivo = [](qint32 id, const char* texto, qint32 estado = 2) {
        return QStringLiteral("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (1, %1, %2, '%3')").arg(id).arg(estado).arg(QLatin1String(texto));
    };
    for (const bool externo : {true, false}) {
        SCOPED_TRACE(externo ? "engine's own client" : "program's connection");
        const Escrito f = escreve({ft});
        ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
        const Escrito r = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency());
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        const QString D = QStringLiteral(" WHERE IdDocumento = %1").arg(f.id), C = QStringLiteral(" WHERE IdCC = %1").arg(r.id);
        const QString doc = QStringLiteral("UPDATE Documento SET "), cc = QStringLiteral("UPDATE CCorrente SET ");
        const QString anula = doc + QStringLiteral("Facturado = 2") + D;
        const bool sqlite = engine() == db::Engine::SQLite;
        std::vector<Passo> passos{
            {"annulled, no reason", {anula}, false},
            {"annulled, the reason of another document", {motivo(f.id + 1000, "ENGANO NO CLIENTE"), anula}, false},
            {"annulled, a reason of another state", {motivo(f.id, "ENGANO NO CLIENTE", 1), anula}, false},
            {"annulled, an empty reason", {motivo(f.id, "  "), anula}, false},
            {"annulled, the reason not the last row written", {motivo(f.id, "ENGANO NO CLIENTE"), motivo(f.id + 1000, "OUTRO"), anula}, false},
            {"printed mark to 2", {doc + QStringLiteral("PrintDoc = 2") + D}, false},
            {"printed", {doc + QStringLiteral("PrintDoc = 1, DataPrintDoc = '2024-05-03'") + D}, true},
            {"printed mark taken back", {doc + QStringLiteral("PrintDoc = 0") + D}, false},
            {"printed mark raised", {doc + QStringLiteral("PrintDoc = 2") + D}, false},
            {"printed again: its date", {doc + QStringLiteral("DataPrintDoc = '2024-05-04'") + D}, true},
            {"internal reference written", {doc + QStringLiteral("RefIntDocumento = 'NC A/1'") + D}, true},
            {"internal reference changed", {doc + QStringLiteral("RefIntDocumento = 'NC A/2'") + D}, false},
            {"internal reference, case only", {doc + QStringLiteral("RefIntDocumento = 'nc a/1'") + D}, false},
            {"internal reference cleared", {doc + QStringLiteral("RefIntDocumento = ''") + D}, false},
            // PostgreSQL: the reason and the state only through the owner's function the
            // program's annulment calls, which takes it once the document's postings are
            // reversed (none here).
            {"annulled with its reason written just before", {motivo(f.id, "ENGANO NO CLIENTE"), anula}, sqlite},
            {"annulled through the owner's function without an operator's leave",
             {QStringLiteral("SELECT kv_assinado_anula(%1, 1, 'ENGANO NO CLIENTE', 0)").arg(f.id)}, false},
            {"annulled through the owner's function under its leave, no reason", {QStringLiteral("SELECT kv_assinado_anula(%1, 1, ' ', 0)").arg(f.id)}, false, true},
            {"annulled through the owner's function under its leave",
             {QStringLiteral("SELECT kv_assinado_anula(%1, 1, 'ENGANO NO CLIENTE', 0)").arg(f.id)}, !sqlite, true},
            {"annulled, reinstated", {doc + QStringLiteral("Facturado = 1") + D}, false},
            {"annulled, back to open", {doc + QStringLiteral("Facturado = 0") + D}, false},
            {"reinstated, with a reason", {motivo(f.id, "REPOSTO POR ENGANO", 1), doc + QStringLiteral("Facturado = 1") + D}, false},
            {"the reason changed", {QStringLiteral("UPDATE InfoBase SET DescST = 'x' WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = %1").arg(f.id)}, false},
            {"the reason deleted", {QStringLiteral("DELETE FROM InfoBase WHERE LocalST = 1 AND IdRefST = %1").arg(f.id)}, false},
            {"receipt paid beyond its value", {cc + QStringLiteral("PagoDebCC = 1010, SituacaoCC = 2") + C}, false},
            {"receipt paid and discounted beyond its value", {cc + QStringLiteral("PagoDebCC = 9, DescDebCC = 2") + C}, false},
            {"receipt paid a negative amount beyond its value", {cc + QStringLiteral("PagoCreCC = -11") + C}, false},
            {"receipt partly paid", {cc + QStringLiteral("PagoDebCC = 4, SituacaoCC = 1") + C}, true},
            {"receipt paid in full", {cc + QStringLiteral("PagoDebCC = 9, DescDebCC = 1, SituacaoCC = 2") + C}, true},
            {"receipt printed mark to 3", {cc + QStringLiteral("PrintDoc = 3") + C}, false},
            {"receipt printed", {cc + QStringLiteral("PrintDoc = 1") + C}, true},
            {"receipt printed mark taken back", {cc + QStringLiteral("PrintDoc = 0") + C}, false},
            {"receipt settlement undone", {cc + QStringLiteral("PagoDebCC = 0, DescDebCC = 0, SituacaoCC = 0") + C}, true},
            {"receipt annulled, no reason", {cc + QStringLiteral("SituacaoCC = -2") + C}, false},
            {"receipt annulled, the reason of a sales document", {motivo(r.id, "ENGANO"), cc + QStringLiteral("SituacaoCC = -2") + C}, false},
            // PostgreSQL: a receipt's state too only under the leave its annulment's unit takes.
            {"receipt annulled with its reason written just before",
             {QStringLiteral("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) VALUES (2, %1, -2, 'ENGANO NO VALOR')").arg(r.id),
              cc + QStringLiteral("SituacaoCC = -2") + C},
             sqlite},
            {"receipt annulled through the owner's function, under its leave",
             {QStringLiteral("SELECT kv_recibo_anula(%1, 'ENGANO NO VALOR', 10, 0)").arg(r.id)}, !sqlite, true, true},
            {"receipt annulment undone", {cc + QStringLiteral("SituacaoCC = 0") + C}, false},
            {"receipt annulled, reopened", {cc + QStringLiteral("SituacaoCC = -1") + C}, false},
        };
        // SQLite knows no owner: nothing to try there.
        if (sqlite) std::erase_if(passos, [](const Passo& p) { return QString::fromLatin1(p.oque).contains(u"owner"); });
        const auto fim = qScopeGuard([] { users::userFact().CODIGO.clear(); });
        users::userFact().CODIGO = QStringLiteral("TESTE");
        kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
        for (const Passo& p : passos) {
            SCOPED_TRACE(p.oque);
            const QString antes = retrato();
            QString erro;
            bool ok = true;
            if (p.licenca) {
                // The operator's answer judged before the unit, as the annulment judges it.
                ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO)));
                db::Transaccao t(cn());
                const platform::Resultado licenca = p.recibo ? EntradaUtilizador::AutorizaAnulacaoRecibo(cn(), users::userFact().CODIGO, r.id)
                                                             : EntradaUtilizador::AutorizaAnulacao(cn(), users::userFact().CODIGO, f.id);
                ok = licenca.ok();
                erro = licenca.texto();
                for (const QString& sql : p.sql)
                    if (ok && cn().Execute(sql) < 0) ok = false, erro = cn().lastError();
                if (ok && !t.Commit()) ok = false, erro = cn().lastError();
            } else if (externo) {
                ok = clienteExterno(p.sql.join(QStringLiteral("; ")), erro);
            } else {
                for (const QString& sql : p.sql)
                    if (ok && cn().Execute(sql) < 0) ok = false, erro = cn().lastError();
            }
            EXPECT_EQ(ok, p.aceite) << p.sql.join(u';').toStdString() << "\n" << erro.toStdString();
            if (!p.aceite) {
                // PostgreSQL: a receipt's or signed document's reason is refused before its
                // state, as the server's to write.
                EXPECT_TRUE(db::recusaAssinado(erro) || erro.contains(QRegularExpression(QStringLiteral("A razão da anulação de um (recibo|documento assinado) só é escrita pelo servidor"))))
                    << erro.toStdString();
                EXPECT_EQ(retrato(), antes);
            }
        }
        EXPECT_EQ(coluna(QStringLiteral("SELECT Facturado FROM Documento") + D), QStringLiteral("2"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento") + D), QStringLiteral("1"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT RefIntDocumento FROM Documento") + D), QStringLiteral("NC A/1"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT SituacaoCC FROM CCorrente") + C), QStringLiteral("-2"));
        QString erro;
        clienteExterno(doc + QStringLiteral("Facturado = 1") + D, erro);
        EXPECT_EQ(db::mensagemAssinado(cn(), erro, QStringLiteral("Documento"), f.id),
                  QStringLiteral("Documento %1 assinado: está anulado: a anulação é definitiva.").arg(coluna(QStringLiteral("SELECT SAFT_TxtNo FROM Documento") + D).trimmed()));
        QString falha;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(f.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento") + D), &falha))
            << falha.toStdString();
    }
}

// The program's own printed mark on a signed row whatever value it holds (an older company may
// hold another one): it sets 1 where nothing was printed and leaves any other value.
TEST_P(ProteccaoAssinadosTest, TheProgramsPrintedMarkPassesWhateverTheValue)
{
    const Escrito a = escreve({tipoSaft(1)});
    ASSERT_TRUE(a.ok) << a.mensagem.toStdString();
    const Escrito b = escreve({tipoSaft(1)});
    ASSERT_TRUE(b.ok) << b.mensagem.toStdString();
    execSemGuarda(QStringLiteral("UPDATE Documento SET PrintDoc = 2 WHERE IdDocumento = %1").arg(b.id));
    for (const qint32 id : {a.id, b.id, a.id})
        EXPECT_EQ(cn().Execute(QStringLiteral("UPDATE Documento SET %1, DataPrintDoc = '2024-05-03' WHERE IdDocumento = ?").arg(db::marcaImpresso()), {id}), 1)
            << cn().lastError().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(a.id)), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(b.id)), QStringLiteral("2"));
}

// The operations on stored documents, through the program: annulment with its reason, final
// once signed, and the refusal of open, on a signed document with lines.
TEST_P(ProteccaoAssinadosTest, TheProgramsOwnOperationsOnASignedDocumentStillPass)
{
    // Before the series' validation codes: the state change asks for none.
    const qint32 ft = tipoSaft(1, QString(), {{QStringLiteral("MovStockDoc"), 0}, {QStringLiteral("TipoCCDoc"), 0}});
    const Escrito f = escreve({ft, QDate(2022, 5, 2)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const QString antes = coluna(QStringLiteral("SELECT TxtNumDocumento || DataEmiDocumento || TotDoc || SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(f.id))
                        + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
    clsDocumento doc;
    doc.AdoDoc = &cn();
    EXPECT_FALSE(doc.MudarEstado(f.id, 1, 0, false, QStringLiteral("Volta a aberto")));
    EXPECT_FALSE(doc.MudarEstado(f.id, 1, 2, false, QString())) << "a signed document is annulled with its reason";
    EXPECT_EQ(coluna(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(f.id)), QStringLiteral("1"));
    {
        // On PostgreSQL under the leave the operator's proof gives the unit, as the annulment takes it.
        const auto fim = qScopeGuard([] { users::userFact().CODIGO.clear(); });
        users::userFact().CODIGO = QStringLiteral("TESTE");
        kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::JulgaAntes(cn(), users::userFact().CODIGO)));
        db::Transaccao t(cn());
        ASSERT_TRUE(kvtest::feito(EntradaUtilizador::AutorizaAnulacao(cn(), users::userFact().CODIGO, f.id)));
        ASSERT_TRUE(kvtest::feito(doc.MudarEstado(f.id, 1, 2, false, QStringLiteral("Engano no cliente"))));
        ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    }
    EXPECT_FALSE(doc.MudarEstado(f.id, 2, 1, false, QStringLiteral("Reposto por engano")));
    EXPECT_EQ(coluna(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(f.id)), QStringLiteral("2"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT DescST FROM InfoBase WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = %1").arg(f.id)),
              QStringLiteral("Engano no cliente"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TxtNumDocumento || DataEmiDocumento || TotDoc || SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(f.id))
                  + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento")),
              antes);
}

// A rule's own statement (the user's SQL run at a save or a state change) on a signed document:
// refused naming it, the caller's unit still usable.
TEST_P(ProteccaoAssinadosTest, ARulesStatementOnASignedDocumentIsRefusedNamingIt)
{
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    ASSERT_EQ(cn().Insert(QStringLiteral("Regra"), {{QStringLiteral("LocalRegra"), 3}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                                                   {QStringLiteral("DescRegra"), QStringLiteral("regra")}, {QStringLiteral("UsoRegra"), 1},
                                                   {QStringLiteral("TSQLRegra"), QStringLiteral("UPDATE Documento SET TotDoc = 0 WHERE IdDocumento = ![I]")},
                                                   {QStringLiteral("ResultRegra"), 1}, {QStringLiteral("OkRegra"), 1}}),
              1) << cn().lastError().toStdString();
    cls06Regra regras;
    regras.setAdoCn(&cn());
    const platform::ResultadoDe<bool> carregadas = regras.LoadRegrasLivres(3);
    ASSERT_TRUE(carregadas.ok() && *carregadas) << carregadas.resultado().paraRegisto().toStdString();
    db::Transaccao t(cn());
    regras.PrepararValidacao();
    // The guard's refusal is a refusal, as the connection classed it, told with the document.
    const platform::ResultadoDe<bool> v = regras.ValidarRegras(1, f.id, QString(), QStringLiteral("ANA"));
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.resultado().tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(v.resultado().texto().endsWith(QStringLiteral("Documento FT A/1 assinado: não pode ser alterado nem apagado."))) << v.resultado().paraRegisto().toStdString();
    EXPECT_GE(cn().Execute(QStringLiteral("UPDATE Documento SET PrintDoc = 1 WHERE IdDocumento = %1").arg(f.id)), 1) << cn().lastError().toStdString();
    ASSERT_TRUE(t.Commit()) << cn().lastError().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = %1").arg(f.id)), QStringLiteral("1"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT TotDoc FROM Documento WHERE IdDocumento = %1").arg(f.id)).toDouble(), 12.5);
}

// On PostgreSQL the sale point's role owns nothing: psql logged in as it cannot take the
// guard away by any change of structure, nor go round it, and the rows stay as signed.
TEST_P(ProteccaoAssinadosTest, TheSalePointsRoleCannotTakeTheGuardAwayNorGoRoundIt)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles (its connections refuse such SQL themselves)";
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    const Escrito r = escreveCC(tipoSaft(26, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), 1}}), QDate(2024, 5, 2), Currency(10), Currency());
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    const QString D = QStringLiteral(" WHERE IdDocumento = %1").arg(f.id);
    const QString total = QStringLiteral("; UPDATE Documento SET TotDoc = 1, NContribuinteCliente = '999999990'") + D;
    const QString funcao = QStringLiteral("CREATE OR REPLACE FUNCTION kv_assinado_documento() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN RETURN NEW; END$$");
    const std::vector<std::pair<const char*, QString>> casos{
        {"truncate", QStringLiteral("TRUNCATE LinhaCCorrente")},
        {"truncate cascade", QStringLiteral("TRUNCATE Documento CASCADE")},
        {"trigger disabled", QStringLiteral("ALTER TABLE Documento DISABLE TRIGGER kv_assinado_documento") + total},
        {"every trigger disabled", QStringLiteral("ALTER TABLE Documento DISABLE TRIGGER ALL") + total},
        {"trigger dropped", QStringLiteral("DROP TRIGGER kv_assinado_documento ON Documento") + total},
        {"series counter's trigger disabled", QStringLiteral("ALTER TABLE TipoDocumento DISABLE TRIGGER kv_assinado_tipodocumento; UPDATE TipoDocumento SET NumUltDoc = 0")},
        {"trigger function replaced", funcao + total},
        {"trigger made", QStringLiteral("CREATE TRIGGER kv_outro BEFORE UPDATE ON Documento FOR EACH ROW EXECUTE FUNCTION suppress_redundant_updates_trigger()")},
        {"column renamed to an allowed one", QStringLiteral("ALTER TABLE Documento RENAME COLUMN TotDoc TO ExportDoc2")},
        {"column dropped", QStringLiteral("ALTER TABLE Documento DROP COLUMN ObsDoc")},
        {"table dropped", QStringLiteral("DROP TABLE LinhaCCorrente")},
        {"table renamed", QStringLiteral("ALTER TABLE Documento RENAME TO DocumentoVelho")},
        {"owner taken", QStringLiteral("ALTER TABLE Documento OWNER TO CURRENT_USER")},
        {"replica mode skips triggers", QStringLiteral("SET session_replication_role = replica") + total},
        {"table made in the company's schema", QStringLiteral("CREATE TABLE public.Documento2 (n integer)")},
        {"function made in the company's schema", QStringLiteral("CREATE FUNCTION public.kv_nada() RETURNS int LANGUAGE sql AS 'SELECT 1'")},
        // A temporary table of the guard's own name would be found before the company's.
        {"the guard's look-up led to a temporary table",
         QStringLiteral("CREATE TEMP TABLE documento AS SELECT * FROM public.documento WHERE false; "
                        "UPDATE LinhaDocumento SET LiquidoLinhaDoc = 1") + D},
        {"a schema of its own, shared with other logins", QStringLiteral("CREATE SCHEMA kv_trabalho")},
    };
    const QString antes = retrato();
    for (const auto& [oque, sql] : casos) {
        SCOPED_TRACE(oque);
        QString erro;
        EXPECT_FALSE(clienteExterno(sql, erro)) << sql.toStdString();
        EXPECT_TRUE(erro.contains(QStringLiteral("must be owner")) || erro.contains(QStringLiteral("permission denied")) || db::recusaAssinado(erro))
            << erro.toStdString();
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(coluna(QStringLiteral("SELECT string_agg(tgname || ':' || tgenabled::text, ',' ORDER BY tgname) FROM pg_trigger WHERE NOT tgisinternal")),
              QStringLiteral("kv_assinado_ccorrente:O,kv_assinado_ccorrente_nov:O,kv_assinado_documento:O,kv_assinado_documento_nov:O,"
                             "kv_assinado_infobase:O,kv_assinado_linhaccorrente:O,kv_assinado_linhaccorrente_nov:O,kv_assinado_linhadocumento:O,"
                             "kv_assinado_linhadocumento_nov:O,kv_assinado_tipodocumento:O,"
                             "kv_caixa_do_posto:O,kv_ccorrente_julga:O,kv_devido_do_posto:O,kv_devido_do_posto:O,kv_devido_do_posto_apaga:O,kv_devido_do_posto_apaga:O,kv_direitos_anulacao:O,kv_direitos_anulacao:O,kv_direitos_anulacao_mudam:O,kv_direitos_anulacao_mudam:O,"
                             "kv_documento_julga:O,kv_documento_novo:O,kv_documento_numerado:O,kv_documento_renumerado:O,kv_entrada_do_posto:O,kv_entrada_do_posto:O,kv_estornos:O,kv_estornos:O,kv_estornos:O,kv_impresso_do_posto:O,kv_impresso_do_posto:O,kv_linhas_dono:O,kv_linhas_dono:O,kv_linhas_dono:O,kv_linhas_dono:O,"
                             "kv_mesa_ligacao:O,kv_mesa_ligacao_fim:O,kv_mesa_ligacao_fim_muda:O,kv_mesa_ligacao_muda:O,kv_movimento_sessao:O,kv_nota_do_posto:O,kv_nota_guarda:O,kv_registo_anulacoes:O,kv_registo_anulacoes_novo:O,kv_registo_entradas:O,kv_registo_entradas_novo:O,"
                             "kv_serie_codigo:O,kv_serie_codigo_novo:O,kv_serie_guarda:O,kv_serie_numerada:O,kv_sessao_do_posto:O,kv_sessao_do_posto_fim:O,")
                  + QStringList(23, QStringLiteral("kv_sql_guarda:O")).join(u','));
    // What a sale point does still passes as that role: rows written, a work table of its own.
    QString erro;
    for (const QString& sql : {QStringLiteral("UPDATE Documento SET PrintDoc = 1") + D, QStringLiteral("INSERT INTO Familia (CodFamilia) VALUES ('PAPEIS')"),
                               QStringLiteral("SELECT nextval(pg_get_serial_sequence('familia', 'idfamilia'))"),
                               QStringLiteral("CREATE TABLE pg_temp.Z_TEMP_P_1 (n integer); DROP TABLE pg_temp.Z_TEMP_P_1")})
        EXPECT_TRUE(clienteExterno(sql, erro)) << sql.toStdString() << "\n" << erro.toStdString();
    QString falha;
    EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(f.id), coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento") + D), &falha))
        << falha.toStdString();
}

// Bringing the structure up is the owner's: the sale point's role says so, in Portuguese, and
// changes nothing; the owner does it, and gives the sale points their rights again at each start.
TEST_P(ProteccaoAssinadosTest, OnlyTheOwnerBringsTheStructureUpAndGivesTheRights)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no roles";
    // Nor may it mark the structure older (every sale point would then stop) or rewrite the
    // company's mark a restore checks.
    for (const char* sql : {"UPDATE EstruturaBD SET Assinatura = 'anterior'", "DELETE FROM MarcaBaseDados", "INSERT INTO MarcaBaseDados (Marca) VALUES ('outra')"})
        EXPECT_LT(cn().Execute(QString::fromLatin1(sql)), 0) << sql;
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE EstruturaBD SET Assinatura = 'anterior'")), 0) << cnDono().lastError().toStdString();
    const platform::Resultado soDono = base::CompletaEstruturaEmpresa(cn()).resultado();
    EXPECT_EQ(soDono.tipo(), platform::Falha::Recusada) << soDono.paraRegisto().toStdString();
    EXPECT_TRUE(soDono.texto().contains(QStringLiteral("tem de ser actualizada pelo seu dono"))) << soDono.paraRegisto().toStdString();
    EXPECT_TRUE(soDono.texto().contains(QStringLiteral("kravelo --actualizar"))) << soDono.paraRegisto().toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT Assinatura FROM EstruturaBD")), QStringLiteral("anterior"));
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cnDono())));
    EXPECT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
    // A right taken away by hand comes back with the owner's next start.
    exec(QStringLiteral("REVOKE SELECT ON Familia FROM %1").arg(db::papeisEmpresa(db::databaseName(cn().params())).venda));
    EXPECT_LT(cn().Execute(QStringLiteral("SELECT COUNT(*) FROM Familia")), 0);
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cnDono())));
    EXPECT_GE(cn().Execute(QStringLiteral("SELECT COUNT(*) FROM Familia")), 0) << cn().lastError().toStdString();
}

// A company made before the guard: its next start (the structure brought up) makes it.
TEST_P(ProteccaoAssinadosTest, AnOlderCompanyGetsTheGuardAtItsNextStart)
{
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    ASSERT_TRUE(kvtest::feito(db::removeProteccaoAssinados(cnDono())));
    ASSERT_GE(cnDono().Execute(QStringLiteral("UPDATE EstruturaBD SET Assinatura = 'anterior'")), 0) << cnDono().lastError().toStdString();
    exec(QStringLiteral("UPDATE Documento SET ObsDoc = 'sem guarda' WHERE IdDocumento = %1").arg(f.id));
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cnDono())));
    EXPECT_LT(cn().Execute(QStringLiteral("UPDATE Documento SET ObsDoc = 'outra' WHERE IdDocumento = %1").arg(f.id)), 0);
    EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    EXPECT_LT(cn().Execute(QStringLiteral("DELETE FROM LinhaDocumento WHERE IdDocumento = %1").arg(f.id)), 0);
    EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    for (const char* sql : {"UPDATE Documento SET Facturado = 2 WHERE IdDocumento = %1", "UPDATE Documento SET PrintDoc = 2 WHERE IdDocumento = %1"}) {
        EXPECT_LT(cn().Execute(QString::fromLatin1(sql).arg(f.id)), 0) << sql;
        EXPECT_TRUE(db::recusaAssinado(cn().lastError())) << cn().lastError().toStdString();
    }
}

// A start that finds the guard not whole and may not put it back: nothing is signed, saying
// why, until a start with the rights puts it back.
// A company whose lines' guard is of the earlier form (one row trigger for inserts, changes and
// deletes) is told incomplete and gets the present one from the guard's next making: new lines
// looked at once a statement, the row trigger left to changes and deletes.
TEST_P(ProteccaoAssinadosTest, TheLinesGuardOfTheEarlierFormIsMadeAgain)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite's lines are guarded by row triggers alone";
    const Escrito f = escreve({tipoSaft(1)});
    ASSERT_TRUE(f.ok) << f.mensagem.toStdString();
    ASSERT_GE(cnDono().Execute(QStringLiteral("DROP TRIGGER kv_assinado_linhadocumento_nov ON linhadocumento; DROP TRIGGER kv_assinado_linhadocumento ON linhadocumento; "
                                              "CREATE TRIGGER kv_assinado_linhadocumento BEFORE INSERT OR UPDATE OR DELETE ON linhadocumento FOR EACH ROW "
                                              "EXECUTE FUNCTION kv_assinado_linhadocumento()")),
              0)
        << cnDono().lastError().toStdString();
    const platform::ResultadoDe<QStringList> faltas = db::faltasProteccaoAssinados(cn());
    ASSERT_TRUE(kvtest::feito(faltas));
    EXPECT_EQ(*faltas, (QStringList{QStringLiteral("kv_assinado_linhadocumento: alterado"), QStringLiteral("kv_assinado_linhadocumento_nov: apagado")}));
    ASSERT_TRUE(kvtest::feito(db::instalaProteccaoAssinados(cnDono())));
    const platform::ResultadoDe<QStringList> depois = db::faltasProteccaoAssinados(cn());
    ASSERT_TRUE(kvtest::feito(depois));
    EXPECT_TRUE(depois->isEmpty()) << depois->join(u',').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT string_agg(tgname || ':' || tgtype, ',' ORDER BY tgname) FROM pg_trigger WHERE tgrelid = 'linhadocumento'::regclass "
                                    "AND tgname LIKE 'kv_assinado_%'")),
              QStringLiteral("kv_assinado_linhadocumento:27,kv_assinado_linhadocumento_nov:4"));
    QString erro;
    EXPECT_FALSE(clienteExterno(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc) VALUES (%1, 3, 1)").arg(f.id), erro));
    EXPECT_EQ(db::mensagemAssinado(cn(), erro, QStringLiteral("Documento"), f.id),
              QStringLiteral("Documento FT A/1 assinado: as linhas não podem ser alteradas, acrescentadas nem apagadas."));
}

TEST_P(ProteccaoAssinadosTest, NothingIsSignedWhileTheGuardIsNotWhole)
{
    const qint32 ft = tipoSaft(1);
    const Escrito primeiro = escreve({ft});
    ASSERT_TRUE(primeiro.ok) << primeiro.mensagem.toStdString();
    QString erro;
    // Taken away from outside: SQLite has no rights; on PostgreSQL only the owner can.
    if (engine() == db::Engine::SQLite)
        ASSERT_TRUE(clienteExterno(QStringLiteral("DROP TRIGGER kv_assinado_linhadocumento_ins"), erro)) << erro.toStdString();
    else
        ASSERT_GE(cnDono().Execute(QStringLiteral("ALTER TABLE linhadocumento DISABLE TRIGGER kv_assinado_linhadocumento")), 0)
            << cnDono().lastError().toStdString();
    {
        db::Connection leitura;
        leitura.ReadOnly = true;
        ASSERT_TRUE(leitura.Open(connectionString())) << leitura.lastError().toStdString();
        QString aviso;
        ASSERT_EQ(db::confereProteccaoAssinados(leitura, &aviso), db::EstadoProteccao::Incompleta);
        const Escrito recusado = escreve({ft, QDate(2024, 5, 3)});
        EXPECT_FALSE(recusado.ok);
        EXPECT_TRUE(recusado.mensagem.contains(aviso)) << recusado.mensagem.toStdString();
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM Documento")), QStringLiteral("1"));
    }
    // A start of the sale point's own role does not put it back; the owner's does.
    if (engine() == db::Engine::PostgreSQL) {
        ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cn())));
        EXPECT_FALSE(escreve({ft, QDate(2024, 5, 3)}).ok);
    }
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(engine() == db::Engine::PostgreSQL ? cnDono() : cn())));
    const Escrito depois = escreve({ft, QDate(2024, 5, 3)});
    EXPECT_TRUE(depois.ok) << depois.mensagem.toStdString();
}

// One meaning of "signed": the program's test, its SQL and the guard's refusal agree on every
// kind of blank signature (a blank one is not signed, whatever its type or number).
TEST_P(ProteccaoAssinadosTest, TheProgramAndTheGuardAgreeOnWhatIsSigned)
{
    const qint32 ft = tipoSaft(1);
    struct Caso {
        const char* oque;
        QVariant assinatura;
        bool assinado;
    };
    const std::vector<Caso> casos{{"none", QVariant(), false},           {"empty", QStringLiteral(""), false},
                                  {"spaces", QStringLiteral("   "), false}, {"a tab", QStringLiteral("\t"), true},
                                  {"padded", QStringLiteral(" QUFB "), true}, {"a signature", QStringLiteral("QUFB"), true}};
    int numero = 1000;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.oque);
        // Written as it stands by the owner: a signed row no series numbered is no company login's.
        db::Connection& escreve = engine() == db::Engine::PostgreSQL ? cnDono() : cn();
        ASSERT_EQ(escreve.Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado, SAFT_TxtNo, SAFT_Assinatura) VALUES (?, ?, 1, ?, ?)"),
                               {ft, ++numero, QStringLiteral("FT A/%1").arg(numero), c.assinatura}),
                  1)
            << escreve.lastError().toStdString();
        const qint64 id = escreve.LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
        EXPECT_EQ(db::assinado(c.assinatura.toString()), c.assinado);
        EXPECT_EQ(coluna(QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END FROM Documento AS D WHERE D.IdDocumento = %2")
                             .arg(db::sqlAssinado(cn(), QStringLiteral("D")))
                             .arg(id)),
                  c.assinado ? QStringLiteral("1") : QStringLiteral("0"));
        const long long mudados = cn().Execute(QStringLiteral("UPDATE Documento SET ObsDoc = 'outra' WHERE IdDocumento = ?"), {id});
        EXPECT_EQ(mudados < 0, c.assinado) << cn().lastError().toStdString();
    }
}

// A number printed on a signed document is never issued again: the series' counter never goes
// back and a series a restore closed stays closed, refused by the database to the engine's own
// client (on PostgreSQL the sale point's login) and to the program's connection alike.
TEST_P(ProteccaoAssinadosTest, ASeriesCounterNeverGoesBackNorAClosedSeriesReopens)
{
    const bool pg = engine() == db::Engine::PostgreSQL;
    const qint32 id = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")},
                                {QStringLiteral("NumUltDoc"), 3}});
    const QString W = QStringLiteral(" WHERE IdTipoDoc = %1").arg(id);
    const auto linha = [&] {
        return coluna(QStringLiteral("SELECT COALESCE(NumUltDoc, -1) || '/' || COALESCE(StSerieTipoDoc, -1) FROM TipoDocumento") + W);
    };
    execDono(QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = 9") + W);
    // SQLite's trigger text is fixed: the series is not named there.
    const QString recua = pg ? QStringLiteral("Numeração da série FS A não pode recuar (último número 3).") : QStringLiteral("Numeração da série não pode recuar.");
    const QString fechada = pg ? QStringLiteral("Série FS A fechada: não pode ser reaberta.") : QStringLiteral("Série fechada: não pode ser reaberta.");
    const QString apagada = pg ? QStringLiteral("Série FS A já numerou documentos: não pode ser apagada.")
                               : QStringLiteral("Série já numerou documentos: não pode ser apagada.");
    const qint32 nova = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FR")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("A")}});
    const QString N = QStringLiteral(" WHERE IdTipoDoc = %1").arg(nova);
    std::vector<std::tuple<const char*, QString, QString>> casos{
        {"counter lowered", "UPDATE TipoDocumento SET NumUltDoc = 2", recua},
        {"counter cleared", "UPDATE TipoDocumento SET NumUltDoc = NULL", recua},
        {"counter lowered with another column", "UPDATE TipoDocumento SET DesTipoDoc = 'x', NumUltDoc = 0", recua},
        {"closed series reopened", "UPDATE TipoDocumento SET StSerieTipoDoc = 0", fechada},
        {"closed series state cleared", "UPDATE TipoDocumento SET StSerieTipoDoc = NULL", fechada},
        {"series that numbered deleted, to be made again from nothing", "DELETE FROM TipoDocumento", apagada},
    };
    for (auto& [oque, sql, motivo] : casos) sql += W;
    // SQLite's REPLACE takes the colliding row away without a delete.
    if (!pg) {
        casos.emplace_back("row replaced", QStringLiteral("REPLACE INTO TipoDocumento (IdTipoDoc, CodTipoDoc, NumUltDoc, StSerieTipoDoc) VALUES (%1, 'FS', 0, 9)").arg(id), recua);
        casos.emplace_back("row replaced, reopened", QStringLiteral("REPLACE INTO TipoDocumento (IdTipoDoc, CodTipoDoc, NumUltDoc) VALUES (%1, 'FS', 3)").arg(id), fechada);
        casos.emplace_back("another series moved onto it", QStringLiteral("UPDATE OR REPLACE TipoDocumento SET IdTipoDoc = %1").arg(id) + N, recua);
    }
    for (const auto& [oque, sql, motivo] : casos) {
        SCOPED_TRACE(oque);
        QString erro;
        // On PostgreSQL the sale login writes no type's row at all: the guard refuses the owner.
        EXPECT_FALSE(kvtest::clienteExterno(pg ? cnDono() : cn(), sql, erro));
        EXPECT_TRUE(erro.contains(motivo)) << erro.toStdString();
        if (pg) {
            EXPECT_FALSE(clienteExterno(sql, erro));
        }
        EXPECT_LT(cn().Execute(sql), 0);
        EXPECT_EQ(linha(), QStringLiteral("3/9"));
    }
    // Left as it is or raised, it passes; so do an open series' states and a new series' first number
    // (on PostgreSQL as the owner: the sale login moves a counter only as the numbering does).
    for (const QString& sql : {QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc, StSerieTipoDoc = 9") + W,
                               QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 5") + W, QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NULL") + N,
                               QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = 1") + N, QStringLiteral("UPDATE TipoDocumento SET StSerieTipoDoc = 0, NumUltDoc = 1") + N}) {
        QString erro;
        EXPECT_TRUE(kvtest::clienteExterno(pg ? cnDono() : cn(), sql, erro)) << sql.toStdString() << "\n" << erro.toStdString();
    }
    EXPECT_EQ(linha(), QStringLiteral("5/9"));
    // A series that never numbered goes as any settings row.
    const qint32 vazia = novoTipo({{QStringLiteral("CodTipoDoc"), QStringLiteral("FT")}, {QStringLiteral("SerieTipoDoc"), QStringLiteral("Z")}});
    {
        QString erro;
        EXPECT_TRUE(kvtest::clienteExterno(pg ? cnDono() : cn(), QStringLiteral("DELETE FROM TipoDocumento WHERE IdTipoDoc = %1").arg(vazia), erro))
            << erro.toStdString();
    }

    // Taken away, the start notices it and puts it back where it may.
    QString erro;
    const QString nome = pg ? QStringLiteral("kv_assinado_tipodocumento") : QStringLiteral("kv_assinado_tipodocumento_num");
    if (pg)
        ASSERT_GE(cnDono().Execute(QStringLiteral("DROP TRIGGER kv_assinado_tipodocumento ON tipodocumento")), 0) << cnDono().lastError().toStdString();
    else
        ASSERT_TRUE(clienteExterno(QStringLiteral("DROP TRIGGER kv_assinado_tipodocumento_num"), erro)) << erro.toStdString();
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cn());
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_EQ(faltas, QStringList{nome + QStringLiteral(": apagado")});
    {
        db::Connection leitura;
        leitura.ReadOnly = true;
        ASSERT_TRUE(leitura.Open(connectionString())) << leitura.lastError().toStdString();
        EXPECT_EQ(db::confereProteccaoAssinados(leitura), db::EstadoProteccao::Incompleta);
    }
    EXPECT_EQ(db::confereProteccaoAssinados(pg ? cnDono() : cn()), db::EstadoProteccao::Reposta);
    EXPECT_FALSE(kvtest::clienteExterno(pg ? cnDono() : cn(), QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = 1") + W, erro));
    EXPECT_TRUE(erro.contains(QStringLiteral("não pode recuar"))) << erro.toStdString();
    EXPECT_EQ(linha(), QStringLiteral("5/9"));
}

KV_ON_BOTH_ENGINES(ProteccaoAssinadosTest);

} // namespace
