#include "db/DocumentosAssinados.h"
#include "documents/DocumentosAssinados.h"
#include "posting/cls06Regra.h"
#include "db/Connection.h"
#include "pos/GeraDocumento.h"
#include "pos/till/Devolucao.h"
#include "support/Falhas.h"
#include "support/OperadorServidor.h"
#include "support/RecordingDialogs.h"
#include "support/RegrasQueFalham.h"
#include "users/cls2004UserFact.h"
#include "support/Feito.h"

namespace {

// What a run gave: the new document, or its failure (done with no document: the rules refused).
struct Saida {
    qint32 novoId = 0;
    qint32 numero = 0;
    QString numeroTexto; // the number taken, also when the run failed
    platform::Resultado falha;
    QString mensagem() const { return falha.paraRegisto(); }
};

// Stored documents turned into others: a simplified invoice into an invoice (the source
// cancelled), then a credit note of that invoice.
class GeraDocumentoTest : public kvtest::DocumentosAssinados {
protected:
    void SetUp() override
    {
        kvtest::DocumentosAssinados::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // On PostgreSQL the source's annulment asks the server for the operator's proof.
        users::userFact().CODIGO = QStringLiteral("TESTE");
        kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade, NCtrEntidade) VALUES (1, 'CF', 'Consumidor final', '999999990')");
        exec("INSERT INTO Cliente (IdEntidade, CodEntidade, NomeEntidade, NCtrEntidade) VALUES (2, 'C002', 'Marta Lopes', '234567890')");
        fs_ = serie(19, "FS");
        ft_ = serie(1, "FT");
        nc_ = serie(4, "NC");
    }
    void TearDown() override
    {
        users::userFact().CODIGO.clear();
        kvtest::DocumentosAssinados::TearDown();
    }
    // A type of series A, active and validated.
    qint32 serie(int saft, const char* codigo)
    {
        const qint32 id = tipoSaft(saft, QStringLiteral("AAJFJ4VH"),
                                   {{QStringLiteral("CodTipoDoc"), QString::fromLatin1(codigo)}, {QStringLiteral("StSerieTipoDoc"), 1}});
        Cls2004Numeracao t;
        t.setAdoNum(&cn());
        EXPECT_TRUE(kvtest::feito(t.CarregaDocumento(id, QString())));
        execDono(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(id));
        return id;
    }
    // A closed, signed simplified invoice of the final consumer: two lines, 24.60.
    qint32 simplificada(const QString& operador = QString())
    {
        Documento d(fs_, data_, Currency::fromRaw(246000), 1);
        d.operador = operador;
        d.linhas = {Linha(1, Currency(10), Currency(23)), Linha(2, Currency(10), Currency(23), {}, {}, 2)};
        d.txtNumero = QStringLiteral("FS A/%1");
        d.nome = QStringLiteral("Consumidor final");
        d.nif = QStringLiteral("999999990");
        const Escrito e = escreve(d);
        EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
        return e.id;
    }
    bool gera(qint32 origem, short modo, qint32 tipo, Saida& r, qint32 cliente = 0, const QString& utilizador = QStringLiteral("TESTE"),
              bool devolve = false, std::optional<Currency> devolucao = std::nullopt)
    {
        r = Saida();
        const platform::ResultadoDe<GeraDocumento::Origem> lida = GeraDocumento::LerOrigem(cn(), origem);
        if (!lida) {
            r.falha = lida.resultado();
            return false;
        }
        const GeraDocumento::Origem& o = *lida;
        GeraDocumento::Pedido p;
        p.modo = modo;
        p.tipoDestino = tipo;
        p.motivo = modo == 2 ? 2 : 0;
        p.sessao = 7;
        p.data = data_;
        p.ficha = o.ficha;
        if (cliente < 0) p.ficha.setMIdEntidade(0); // a card that names no customer
        if (cliente == 2) {
            p.ficha.setMIdEntidade(2);
            p.ficha.setMNomeEntidade(QStringLiteral("Marta Lopes"));
            p.ficha.setMNCtrEntidade(QStringLiteral("234567890"));
        }
        p.utilizador = utilizador;
        p.devolve = devolve;
        p.devolucao = devolucao;
        p.caixa = 5;
        cls06Regra regras;
        int passos = 0;
        const auto g = GeraDocumento::Gerar(cn(), o, p, regras, [&](int n) { passos += n; }, [&](const QString& n) { r.numeroTexto = n; });
        if (!g) r.falha = g.resultado();
        if (!g || !g->has_value()) return false;
        EXPECT_EQ(g->value().numeroTexto, r.numeroTexto);
        r.novoId = g->value().id;
        r.numero = g->value().numero;
        EXPECT_EQ(passos, 11);
        return true;
    }
    // A closed simplified invoice paid in cash into account 5 in session 3 (its type keeps a
    // current-account entry).
    qint32 pagaEmNumerario()
    {
        exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = 3, FazMovTesDoc = 1 WHERE IdTipoDoc = %1").arg(fs_));
        const qint32 origem = simplificada();
        if (inteiro("SELECT COUNT(*) FROM Contabanco WHERE IdContaB = 5") == 0) exec("INSERT INTO Contabanco (IdContaB, CodContaB) VALUES (5, 'CX')");
        exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, IdEntidade, TipoEntidadeCC, TipoLancCC, ValorDebCC, IdDocumento) "
                            "VALUES (%1, %2, 2, 1, 1, 1, 24.6, %2)").arg(fs_).arg(origem));
        const qint32 cc = inteiro(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(origem));
        exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DebMovConta, CreMovConta, TotalMov, IdMovCC, IdSessao, IdTipoMovInterno, "
                            "DtMovConta, DtValorConta, DtVencInterno) VALUES (5, 24.6, 0, 24.6, %1, 3, 1, '2024-05-01', '2024-05-01', '2024-05-01')").arg(cc));
        exec("UPDATE Contabanco SET AcumDebContaB = AcumDebContaB + 24.6 WHERE IdContaB = 5");
        return origem;
    }
    // Movements of a document's entry on account 5: %1 document, %2 session, %3 debit, %4 credit.
    const QString movimentos_ = QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB M INNER JOIN CCorrente C ON C.IdCC = M.IdMovCC "
                                               "WHERE C.IdDocumento = %1 AND M.IdMovConta = 5 AND M.IdSessao = %2 AND M.DebMovConta = %3 AND M.CreMovConta = %4");
    QString texto(const QString& sql) { return coluna(sql).trimmed(); }
    int inteiro(const QString& sql) { return coluna(sql).toInt(); }
    void assinado(qint32 id)
    {
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), textoGuardado(id),
                                               coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(id)), &erro))
            << id << " " << erro.toStdString();
        // Signed with the time it was saved, as every other document.
        EXPECT_EQ(textoGuardado(id).section(u';', 1, 1).size(), 19) << textoGuardado(id).toStdString();
    }

    qint32 fs_ = 0, ft_ = 0, nc_ = 0;
    QDate data_ = QDate(2024, 5, 2);
};

} // namespace

// The invoice that replaces a sale, and a credit note whose money goes back through the till
// (its type posts none of its own): the refund is of the credit note's unit.
TEST_P(GeraDocumentoTest, InvoiceFromASimplifiedInvoiceThenItsCreditNote)
{
    const qint32 origem = simplificada();
    Saida ft;
    ASSERT_TRUE(gera(origem, 1, ft_, ft, 2)) << ft.mensagem().toStdString();
    EXPECT_EQ(ft.numero, 1);
    const QString q = QStringLiteral("SELECT %1 FROM Documento WHERE IdDocumento = %2");
    // The source: cancelled, naming the invoice.
    EXPECT_EQ(inteiro(q.arg("Facturado").arg(origem)), 2);
    EXPECT_EQ(texto(q.arg("RefIntDocumento").arg(origem)), ft.numeroTexto);
    // The invoice: closed, signed, the chosen customer, the session and its working date, the
    // source's totals and lines pointing back at the source's lines.
    EXPECT_EQ(inteiro(q.arg("Facturado").arg(ft.novoId)), 1);
    EXPECT_EQ(inteiro(q.arg("IdTipoDoc").arg(ft.novoId)), ft_);
    EXPECT_EQ(texto(q.arg("TxtNumDocumento").arg(ft.novoId)), ft.numeroTexto);
    EXPECT_EQ(texto(q.arg("RefIntDocumento").arg(ft.novoId)), texto(q.arg("TxtNumDocumento").arg(origem)));
    EXPECT_EQ(inteiro(q.arg("IdEntidade").arg(ft.novoId)), 2);
    EXPECT_EQ(texto(q.arg("NContribuinteCliente").arg(ft.novoId)), "234567890");
    EXPECT_EQ(inteiro(q.arg("IdSessao").arg(ft.novoId)), 7);
    EXPECT_EQ(texto(q.arg("DataEmiDocumento").arg(ft.novoId)), "2024-05-02");
    EXPECT_EQ(coluna(q.arg("TotDoc").arg(ft.novoId)).toDouble(), 24.6);
    assinado(ft.novoId);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento N INNER JOIN LinhaDocumento O ON O.IdLinhaDoc = N.IdLinOrigem "
                                     "WHERE N.IdDocumento = %1 AND N.IdDocOrigem = %2 AND O.IdDocumento = %2 AND N.QuantLinhaDoc = O.QuantLinhaDoc "
                                     "AND N.LiquidoLinhaDoc = O.LiquidoLinhaDoc")
                          .arg(ft.novoId).arg(origem)),
              2);

    // The credit note of the whole invoice: the invoice stays closed; its internal reference,
    // written once, still names the document it came from.
    const QString origemFt = texto(q.arg("RefIntDocumento").arg(ft.novoId));
    EXPECT_FALSE(origemFt.trimmed().isEmpty());
    Saida nc;
    ASSERT_TRUE(gera(ft.novoId, 2, nc_, nc)) << nc.mensagem().toStdString();
    EXPECT_EQ(inteiro(q.arg("Facturado").arg(ft.novoId)), 1);
    EXPECT_EQ(texto(q.arg("RefIntDocumento").arg(ft.novoId)), origemFt);
    EXPECT_EQ(texto(q.arg("RefIntDocumento").arg(nc.novoId)), texto(q.arg("TxtNumDocumento").arg(ft.novoId)));
    EXPECT_EQ(inteiro(q.arg("Facturado").arg(nc.novoId)), 1);
    EXPECT_EQ(inteiro(q.arg("IdEntidade").arg(nc.novoId)), 2);
    EXPECT_EQ(coluna(q.arg("TotDoc").arg(nc.novoId)).toDouble(), 24.6);
    assinado(nc.novoId);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento WHERE IdDocumento = %1 AND IdDocOrigem = %2").arg(nc.novoId).arg(ft.novoId)), 2);

    // A second credit note of the invoice finds it credited in full: nothing is written and no
    // number is used.
    Saida segunda;
    EXPECT_FALSE(gera(ft.novoId, 2, nc_, segunda));
    EXPECT_EQ(segunda.mensagem(), QStringLiteral("Valor disponível na linha para crédito foi ultrapassado..."));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(nc_)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(nc_)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM DocCredito WHERE FaturaID = %1").arg(ft.novoId)), 2);

    // A cancelled or unknown document is not a source.
    for (const qint32 id : {origem, 999}) {
        const auto o = GeraDocumento::LerOrigem(cn(), id);
        ASSERT_FALSE(o);
        EXPECT_EQ(o.resultado().tipo(), platform::Falha::Recusada);
        EXPECT_EQ(o.resultado().texto(), QStringLiteral("Documento não existe ou está em aberto ou anulado."));
    }
}

// An invoice type numbered per customer: invoices made for two customers, interleaved, each
// take their customer's next number and are signed in that customer's chain; for a card
// naming no customer nothing is generated, no number taken.
TEST_P(GeraDocumentoTest, TipoNumeradoPorClienteAssinaNaCadeiaDoCliente)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET Extra3Doc = '001' WHERE IdTipoDoc = %1").arg(ft_));
    std::vector<std::pair<qint32, qint32>> escritos;
    for (const qint32 cliente : {1, 2, 1}) {
        Saida ft;
        ASSERT_TRUE(gera(simplificada(), 1, ft_, ft, cliente)) << ft.mensagem().toStdString();
        escritos.emplace_back(cliente, ft.novoId);
    }
    conferePorEntidade(escritos);
    const qint32 origem = simplificada();
    Saida semCliente;
    EXPECT_FALSE(gera(origem, 1, ft_, semCliente, -1));
    EXPECT_EQ(semCliente.falha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(semCliente.falha.texto(), QStringLiteral("O tipo de documento FT é numerado por entidade e o documento não tem entidade."));
    EXPECT_EQ(numUltDoc(ft_), 3);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(origem)), 1);
}

// A source that cannot be replaced (exported to SAF-T): the refusal names the source and that
// it is its replacement that was refused, and nothing is stored, the invoice's number included.
TEST_P(GeraDocumentoTest, OrigemQueNaoPodeSerSubstituidaDizPorque)
{
    const qint32 origem = simplificada();
    ASSERT_EQ(cn().Execute(QStringLiteral("UPDATE Documento SET ExpDocSAFT = 1 WHERE IdDocumento = %1").arg(origem)), 1);
    const QString numero = texto(QStringLiteral("SELECT TxtNumDocumento FROM Documento WHERE IdDocumento = %1").arg(origem));
    const int antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento"));
    Saida ft;
    EXPECT_FALSE(gera(origem, 1, ft_, ft, 2));
    EXPECT_EQ(ft.mensagem(), numero + QStringLiteral(" não pode ser substituído por um documento novo: Documento exportado em SAFT. Não pode anular Documento!"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento")), antes);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(origem)), 1);
    Saida outra;
    EXPECT_FALSE(gera(origem, 1, ft_, outra, 2));
    EXPECT_EQ(outra.numeroTexto, ft.numeroTexto) << "the number refused is still free";
}

// A credit note of a sale paid in cash: the money goes back out of the till in the open session
// (the one the till closing adds up), not in the session of the sale; the sale keeps its own
// movement.
TEST_P(GeraDocumentoTest, CreditNoteOfAPaidSaleRefundsInTheOpenSession)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = 4, FazMovTesDoc = 1 WHERE IdTipoDoc = %1").arg(nc_));
    const qint32 origem = pagaEmNumerario();
    Saida nc;
    ASSERT_TRUE(gera(origem, 2, nc_, nc)) << nc.mensagem().toStdString();
    EXPECT_EQ(inteiro(movimentos_.arg(nc.novoId).arg(7).arg(0).arg(24.6)), 1);
    EXPECT_EQ(inteiro(movimentos_.arg(origem).arg(3).arg(24.6).arg(0)), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MovimentoContaB"), 2);
    EXPECT_EQ(texto("SELECT AcumCreContaB FROM Contabanco WHERE IdContaB = 5").toDouble(), 24.6);
}

// A credit note of a sale that an earlier credit note already paid 5.00 back for gives back
// through the till only the rest, as the operator was told before the save; a figure other than
// the one found inside the save (the sale's refunds changed since) refuses it whole.
TEST_P(GeraDocumentoTest, NotaDeCreditoDaVendaDevolveSoOQueAVendaAindaTemNaCaixa)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = 2, FazMovTesDoc = 0 WHERE IdTipoDoc = %1").arg(nc_));
    const qint32 origem = pagaEmNumerario();
    const qint32 anterior = 9000;
    exec(QStringLiteral("INSERT INTO DocCredito (TipoDoc, FaturaID, CreditoID, FTLinID, NCLinID, QtFC, ValorFC) VALUES (0, %1, %2, 0, 0, 0, 0)").arg(origem).arg(anterior));
    exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, SituacaoCC, IdEntidade, TipoEntidadeCC, TipoLancCC, ValorCreCC, IdDocumento) "
                        "VALUES (%1, 1, 2, 1, 1, 1, 5, %2)").arg(nc_).arg(anterior));
    exec(QStringLiteral("INSERT INTO MovimentoContaB (IdMovConta, DebMovConta, CreMovConta, TotalMov, IdMovCC, IdSessao, IdTipoMovInterno, "
                        "DtMovConta, DtValorConta, DtVencInterno) VALUES (5, 0, 5, 5, %1, 3, 1, '2024-05-01', '2024-05-01', '2024-05-01')")
             .arg(inteiro(QStringLiteral("SELECT IdCC FROM CCorrente WHERE IdDocumento = %1").arg(anterior))));
    EXPECT_EQ(Devolucao::Total(Devolucao::DaVendaLimitado(cn(), origem, 5, 0)), Currency::fromText(QStringLiteral("19.60")));
    const int documentos = inteiro("SELECT COUNT(*) FROM Documento");
    Saida nc;
    EXPECT_FALSE(gera(origem, 2, nc_, nc, 0, QStringLiteral("TESTE"), true, Currency::fromText(QStringLiteral("24.60"))));
    EXPECT_TRUE(nc.falha.texto().startsWith(QStringLiteral("A CAIXA SÓ PODE DEVOLVER 19,60 € DESTA NOTA DE CRÉDITO"))) << nc.mensagem().toStdString();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM Documento"), documentos);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MovimentoContaB"), 2);
    ASSERT_TRUE(gera(origem, 2, nc_, nc, 0, QStringLiteral("TESTE"), true, Currency::fromText(QStringLiteral("19.60")))) << nc.mensagem().toStdString();
    EXPECT_EQ(inteiro(movimentos_.arg(nc.novoId).arg(7).arg(0).arg(19.6)), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MovimentoContaB"), 3);
}

// A rule of the new type that fails and asks whether to go on: the question waits until the
// attempt is rolled back (asked inside, it would fail the generation), is put once, and the
// document is generated again with the answer.
TEST_P(GeraDocumentoTest, PerguntaDeRegraFeitaComATransaccaoDesfeita)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(ft_));
    ASSERT_EQ(cn().Insert(QStringLiteral("Regra"),
                          {{QStringLiteral("LocalRegra"), 7}, {QStringLiteral("ActivaRegra"), 1}, {QStringLiteral("OrdemRegra"), 1},
                           {QStringLiteral("DescRegra"), QStringLiteral("Fatura")}, {QStringLiteral("UsoRegra"), 1},
                           {QStringLiteral("TSQLRegra"), QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdDocumento = ![I]")},
                           {QStringLiteral("MsgRegra"), QStringLiteral("Gerar mesmo assim")}, {QStringLiteral("FalhaRegra"), 2},
                           {QStringLiteral("ResultRegra"), 0}, {QStringLiteral("TipoResRegra"), 0}, {QStringLiteral("OkRegra"), 1},
                           {QStringLiteral("OkNextRegra"), 0}, {QStringLiteral("ErrRegra"), 0}, {QStringLiteral("ErrNextRegra"), 0},
                           {QStringLiteral("SNRegra"), 0}}),
              1) << cn().lastError().toStdString();
    for (const int resposta : {base::DialogService::No, base::DialogService::Yes}) {
        SCOPED_TRACE(resposta);
        const qint32 origem = simplificada();
        const QString estado = QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(origem);
        const int antes = inteiro(estado);
        kvtest::dialogs().clear();
        kvtest::dialogs().answer(resposta);
        Saida r;
        EXPECT_EQ(gera(origem, 1, ft_, r, 2), resposta == base::DialogService::Yes) << r.mensagem().toStdString();
        EXPECT_EQ(kvtest::dialogs().messages(), QStringList{QStringLiteral("Fatura\r\nGerar mesmo assim\r\nContinua?")});
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(ft_)), resposta == base::DialogService::Yes ? 1 : 0);
        EXPECT_EQ(inteiro(estado), resposta == base::DialogService::Yes ? 2 : antes);
    }
}

// Rules of the new type that cannot be read or run generate nothing (unread, the document was
// generated without them) and say why.
TEST_P(GeraDocumentoTest, RegrasQueNaoSeLeemOuNaoCorremNaoGeramNada)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET RegraTipoDoc = 7 WHERE IdTipoDoc = %1").arg(ft_));
    for (const kvtest::RegraQueFalha& c : kvtest::regrasQueFalham()) {
        SCOPED_TRACE(c.caso);
        kvtest::poeRegra(cn(), 7, 1, c);
        const qint32 origem = simplificada();
        Saida r;
        EXPECT_FALSE(gera(origem, 1, ft_, r, 2));
        EXPECT_TRUE(r.mensagem().startsWith(c.texto)) << r.mensagem().toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(ft_)), 0);
    }
}

// A failure at any statement of the run leaves no document, no number used and the source as
// it was.
TEST_P(GeraDocumentoTest, AFailureAtAnyStatementLeavesNothing)
{
    exec(QStringLiteral("UPDATE TipoDocumento SET TipoCCDoc = 4, FazMovTesDoc = 0 WHERE IdTipoDoc = %1").arg(nc_));
    struct Caso { const char* nome; short modo; qint32 tipo; bool devolve; };
    for (const Caso& c : {Caso{"invoice", 1, ft_, false}, Caso{"credit note and refund", 2, nc_, true}}) {
        SCOPED_TRACE(c.nome);
        const auto nova = [&] { return c.devolve ? pagaEmNumerario() : simplificada(); };
        qint32 origem = nova();
        const QString contagem = QStringLiteral("SELECT (SELECT COUNT(*) FROM Documento) || '/' || (SELECT COUNT(*) FROM LinhaDocumento) || '/' || "
                                                "(SELECT COUNT(*) FROM MovimentoContaB) || '/' || (SELECT COUNT(*) FROM CCorrente)");
        QString antes = texto(contagem);
        for (int n = 1;; ++n) {
            ASSERT_LT(n, 400);
            Saida r;
            db::FaultInjection::failNth(n, &cn());
            const bool ok = gera(origem, c.modo, c.tipo, r, c.modo == 1 ? 2 : 0, QStringLiteral("TESTE"), c.devolve);
            const bool disparou = db::FaultInjection::fired();
            const QString sql = db::FaultInjection::firedSql();
            db::FaultInjection::clear();
            if (!disparou) {
                ASSERT_TRUE(ok) << r.mensagem().toStdString();
                if (c.devolve) { EXPECT_EQ(inteiro(movimentos_.arg(r.novoId).arg(7).arg(0).arg(24.6)), 1); }
                break;
            }
            if (ok) {
                // Only the history of a state change may fail without failing the change.
                EXPECT_TRUE(sql.contains("InfoBase")) << "statement " << n << ": " << sql.toStdString();
                origem = nova();
                antes = texto(contagem);
                continue;
            }
            // The engine's failure is told as such, never as a refusal of the rules.
            EXPECT_NE(r.falha.tipo(), platform::Falha::Recusada) << n << ": " << sql.toStdString() << " -> " << r.mensagem().toStdString();
            EXPECT_EQ(texto(contagem), antes) << n << ": " << sql.toStdString();
            EXPECT_EQ(inteiro(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(origem)), 1) << n;
            EXPECT_EQ(texto(QStringLiteral("SELECT COALESCE(RefIntDocumento, '') FROM Documento WHERE IdDocumento = %1").arg(origem)), "") << n;
        }
        // No number was used up by a failed run.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT MAX(NumDocumento) FROM Documento WHERE IdTipoDoc = %1").arg(c.tipo)),
                  inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(c.tipo)));
    }
}

// The commit's answer lost: the new document stored is told generated (the operator would
// otherwise make it again), one not stored is no success.
TEST_P(GeraDocumentoTest, CommitSemRespostaConfirmaOQueFicou)
{
    for (const bool correu : {true, false}) {
        SCOPED_TRACE(correu);
        const qint32 origem = simplificada();
        const int antes = inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(ft_));
        Saida r;
        db::FaultInjection::loseMatching("^COMMIT", correu, &cn());
        const bool ok = gera(origem, 1, ft_, r, 2);
        const bool disparou = db::FaultInjection::fired();
        db::FaultInjection::clear();
        ASSERT_TRUE(disparou);
        EXPECT_EQ(ok, correu) << r.mensagem().toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(ft_)), antes + (correu ? 1 : 0));
        if (correu) EXPECT_EQ(inteiro(QStringLiteral("SELECT Facturado FROM Documento WHERE IdDocumento = %1").arg(r.novoId)), 1);
        else EXPECT_NE(r.falha.tipo(), platform::Falha::Recusada) << r.mensagem().toStdString();
    }
}

// A document made from a stored one whose total, VAT summary and lines disagree (a source
// changed by hand) is not signed: the invoice and the credit note are refused whole, the
// source untouched.
TEST_P(GeraDocumentoTest, OrigemQueNaoBateNaoGeraDocumentoAssinado)
{
    const qint32 origem = simplificada();
    // Changed by hand: by someone who first took the database's guard of signed rows away.
    ASSERT_TRUE(kvtest::feito(db::removeProteccaoAssinados(cnDono())));
    struct Caso { const char* nome; const char* mudanca; short modo; qint32 tipo; };
    // The rate: the summary's slot at 6 % over lines at 23 %, the sums unchanged.
    const std::vector<Caso> casos{
        {"total", "TotDoc = TotDoc + 1", 1, ft_}, {"summary", "ValIva1 = ValIva1 - 1", 2, nc_}, {"rate", "Iva1 = 6", 2, nc_}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("UPDATE Documento SET %1 WHERE IdDocumento = %2").arg(QString::fromLatin1(k.mudanca)).arg(origem));
        const QString antes = kvtest::CadaFalha::retrato(cn(), QStringLiteral("Documento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento"));
        Saida r;
        EXPECT_FALSE(gera(origem, k.modo, k.tipo, r, k.modo == 1 ? 2 : 0));
        EXPECT_TRUE(r.mensagem().contains(QStringLiteral("Os totais do documento não conferem"))) << r.mensagem().toStdString();
        EXPECT_EQ(kvtest::CadaFalha::retrato(cn(), QStringLiteral("Documento")) + kvtest::CadaFalha::retrato(cn(), QStringLiteral("LinhaDocumento")),
                  antes);
        exec(QStringLiteral("UPDATE Documento SET TotDoc = 24.6, ValIva1 = 4.6, Iva1 = 23 WHERE IdDocumento = %1").arg(origem));
    }
}

// A sale made by one operator, then converted into an invoice and credited by another who
// took over the session (the login sets the current user; the screen hands its code on): the
// new documents, their lines and the log rows of the run are the second operator's.
TEST_P(GeraDocumentoTest, DocumentoGeradoEDeQuemOGera)
{
    users::userFact().CODIGO = QStringLiteral("DEMO");
    const qint32 origem = simplificada(QStringLiteral("DEMO"));
    const int registos = inteiro(QStringLiteral("SELECT COUNT(*) FROM InfoBase"));
    users::userFact().CODIGO = QStringLiteral("SUPER");
    kvtest::entraOperador(cnDono(), cn(), users::userFact().CODIGO);
    Saida ft, nc;
    ASSERT_TRUE(gera(origem, 1, ft_, ft, 2, users::userFact().CODIGO)) << ft.mensagem().toStdString();
    ASSERT_TRUE(gera(ft.novoId, 2, nc_, nc, 0, users::userFact().CODIGO)) << nc.mensagem().toStdString();
    for (const qint32 id : {ft.novoId, nc.novoId}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(texto(QStringLiteral("SELECT ControloUser FROM Documento WHERE IdDocumento = %1").arg(id)), "SUPER");
        EXPECT_EQ(texto(QStringLiteral("SELECT MIN(ControloUser) || MAX(ControloUser) FROM LinhaDocumento WHERE IdDocumento = %1").arg(id)),
                  "SUPERSUPER");
    }
    EXPECT_EQ(texto(QStringLiteral("SELECT ControloUser FROM Documento WHERE IdDocumento = %1").arg(origem)), "DEMO");
    // The state changes of the run (the sources cancelled) were logged, under the operator who made them.
    EXPECT_GT(inteiro(QStringLiteral("SELECT COUNT(*) FROM InfoBase")), registos);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM InfoBase WHERE UserST <> 'SUPER'")), registos);
    users::userFact().CODIGO.clear();
}

KV_ON_BOTH_ENGINES(GeraDocumentoTest);
