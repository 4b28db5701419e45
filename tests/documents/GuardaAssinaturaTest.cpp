// The signer takes no one's word: what a writer hands it (the rows it has just bound, the
// chain's rows its numbering read) it checks itself, and the signature is stored only where
// the stored rows are what it checked and signed. And the check of a current-account
// document holds it to what it prints, as a sales document is held.
#include "DocumentosAssinados.h"
#include "support/Feito.h"

#include "base/BaseDadosEmpresa.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "documents/ConfereDocumento.h"
#include "documents/EscritaDocumento.h"
#include "documents/ParametrosEmpresa.h"

namespace {

class GuardaAssinaturaTest : public kvtest::DocumentosAssinados {
protected:
    // A 10,00 line at 23% through the one writer, number n of type ft; header and lines as bound.
    // descontada: with a second line of no value discounted 100,01 %.
    qint32 escrito(qint32 ft, qint32 n, documento::Cabecalho& c, std::vector<documento::Linha>& linhas, bool descontada = false)
    {
        c.IdTipoDoc = ft;
        c.NumDocumento = n;
        c.DataEmiDocumento = QDate(2024, 5, 2);
        c.MoedaDocumento = ParametrosEmpresa::MoedaBase() - 1; // the company's currency
        c.totais.TotDoc = Currency::fromText("12.30");
        c.totais.TotIva = Currency::fromText("2.30");
        c.totais.TotIli = Currency(10);
        c.totais.Iva[0] = Currency(23);
        c.totais.IncIva[0] = Currency(10);
        c.totais.ValIva[0] = Currency::fromText("2.30");
        const qint32 id = documento::insereCabecalho(cn(), c);
        documento::Linha l;
        l.IdProduto = 1;
        l.QuantLinhaDoc = 1;
        l.PVPLinhadoc = l.IliquidoLinhaDoc = l.LiquidoLinhaDoc = Currency(10);
        l.IvaLinhaDoc = Currency(23);
        l.TotIvaLinhaDoc = Currency::fromText("2.30");
        linhas = {l};
        if (descontada) {
            documento::Linha z;
            z.IdProduto = 1;
            z.QuantLinhaDoc = 1;
            z.IvaLinhaDoc = Currency(23);
            z.Desc1LinhaDoc = Currency::fromRaw(1000100);
            linhas.push_back(z);
        }
        documento::insereLinhas(cn(), id, linhas);
        return id;
    }
    db::Recordset cadeia(qint32 ft, qint32 n)
    {
        return cn().Query(QStringLiteral("SELECT ") + clsEditarDoc::ColunasCadeiaFT(cn().motor())
                              + QStringLiteral(" FROM Documento WHERE IdTipoDoc = ? AND (NumDocumento = ? OR NumDocumento = (SELECT MAX(NumDocumento) "
                                               "FROM Documento WHERE IdTipoDoc = ? AND NumDocumento < ?)) ORDER BY NumDocumento DESC"),
                          {ft, n, ft, n});
    }
};

} // namespace

TEST_P(GuardaAssinaturaTest, WhatTheWriterHandsTheSignerIsCheckedAndHeldToTheStoredRows)
{
    const qint32 ft = tipoSaft(1);
    // Number 1 signed as the program signs it.
    Documento primeiro{ft};
    primeiro.total = Currency::fromRaw(123000);
    const Escrito p = escreve(primeiro);
    ASSERT_TRUE(p.ok) << p.mensagem.toStdString();
    const QString anterior = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(p.id));
    ASSERT_FALSE(anterior.isEmpty());

    struct Caso {
        const char* nome;
        // What happens to the stored rows or to what is handed, after the write.
        std::function<void(qint32 id, documento::Cabecalho&, std::vector<documento::Linha>&, db::Recordset& cadeia)> muda;
        const char* recusa; // nullptr: signed
    };
    const QString kNaoRegistada = QStringLiteral("Falhar ao registar a assinatura do documento.");
    // A statement run on the stored rows after the write (%1: the document).
    const auto depois = [this](const QString& sql) {
        return [this, sql](qint32 id, documento::Cabecalho&, std::vector<documento::Linha>&, db::Recordset&) { exec(sql.arg(id)); };
    };
    const std::vector<Caso> casos{
        {"as written and read", [](qint32, documento::Cabecalho&, std::vector<documento::Linha>&, db::Recordset&) {}, nullptr},
        {"a stored line changed after its write",
         depois(QStringLiteral("UPDATE LinhaDocumento SET LiquidoLinhaDoc = 5, IliquidoLinhaDoc = 5, TotIvaLinhaDoc = 1.15 WHERE IdDocumento = %1")),
         "registar"},
        // Each of the lines' figures is held on its own: one changed alone, or a line of no
        // value added, is refused too.
        {"a line of no value added after the write",
         depois(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, DesProduto) VALUES (%1, 0, 'texto')")), "registar"},
        {"a stored line's discount changed alone", depois(QStringLiteral("UPDATE LinhaDocumento SET TotDescLinhaDoc = 0.5 WHERE IdDocumento = %1")),
         "registar"},
        {"a stored line's rate changed alone", depois(QStringLiteral("UPDATE LinhaDocumento SET IvaLinhaDoc = 13 WHERE IdDocumento = %1")), "registar"},
        {"a stored total changed after its write",
         depois(QStringLiteral("UPDATE Documento SET TotDoc = 1.23, TotIva = 0.23, TotIli = 1, IncIva1 = 1, ValIva1 = 0.23 WHERE IdDocumento = %1")), "registar"},
        // Handed values that do not hold together are refused by the signer's own check.
        {"handed lines that do not add up",
         [](qint32, documento::Cabecalho&, std::vector<documento::Linha>& l, db::Recordset&) { l[0].TotIvaLinhaDoc = Currency(1); },
         "a linha 1: o IVA 1,00 não é 23% da base 10,00 (2,30)"},
        {"handed chain rows with a forged previous signature",
         [](qint32, documento::Cabecalho&, std::vector<documento::Linha>&, db::Recordset& cadeia) {
             QStringList campos;
             for (int i = 0; i < cadeia.FieldCount(); ++i) campos << cadeia.FieldName(i);
             std::vector<std::vector<QVariant>> linhas;
             for (cadeia.MoveFirst(); !cadeia.Eof(); cadeia.MoveNext()) {
                 std::vector<QVariant> v;
                 for (int i = 0; i < cadeia.FieldCount(); ++i) v.push_back(cadeia.Value(i));
                 if (cadeia.Long(QStringLiteral("Numero")) == 1) v[size_t(cadeia.FieldIndex(QStringLiteral("Assinatura")))] = QStringLiteral("QUFBQQ==");
                 linhas.push_back(std::move(v));
             }
             cadeia = db::Recordset::deValores(campos, std::move(linhas));
         },
         "registar"},
        {"handed chain rows that are not the stored row's",
         [this, ft](qint32, documento::Cabecalho&, std::vector<documento::Linha>&, db::Recordset& cadeia) {
             exec(QStringLiteral("UPDATE Documento SET TotDoc = 99 WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(ft));
             cadeia = this->cadeia(ft, 2);
             exec(QStringLiteral("UPDATE Documento SET TotDoc = 12.30 WHERE IdTipoDoc = %1 AND NumDocumento = 2").arg(ft));
         },
         "registar"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        db::Transaccao t(cn());
        auto s = servico(ft);
        ASSERT_TRUE(s->tipo.CarregaNovoNumero(QDate(2024, 5, 2)));
        ASSERT_EQ(s->tipo.NumeroGerado(), 2);
        documento::Cabecalho c;
        std::vector<documento::Linha> linhas;
        const qint32 id = escrito(ft, 2, c, linhas);
        exec(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = %1").arg(id));
        db::Recordset lida = cadeia(ft, 2);
        k.muda(id, c, linhas, lida);
        clsEditarDoc::Lidos lidos{&c, &linhas, lida, nullptr};
        const platform::Resultado assinado = s->editar.AssinarDocumentoFT(2, id, QDate(2024, 5, 2), &lidos);
        EXPECT_EQ(assinado.ok(), k.recusa == nullptr) << assinado.paraRegisto().toStdString();
        if (!k.recusa) {
            // It chains onto the stored previous signature, as a signature made without help does.
            EXPECT_EQ(textoGuardado(id).section(u';', 4), anterior);
            continue;
        }
        EXPECT_TRUE(coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(id)).isEmpty());
        if (QString::fromUtf8(k.recusa) == u"registar") EXPECT_EQ(kvtest::recusa(assinado), kNaoRegistada);
        else EXPECT_TRUE(kvtest::recusa(assinado).contains(QString::fromUtf8(k.recusa))) << assinado.paraRegisto().toStdString();
    }
}

// A current-account document is held to the rules of a sales document: what it prints is what
// it holds, no negative value, an exempt line names its reason, a line of no value carries none.
TEST_P(GuardaAssinaturaTest, CurrentAccountDocumentsAreCheckedAsTheyPrint)
{
    const qint32 rc = tipoSaft(26, QStringLiteral("RCX"), {{QStringLiteral("TipoDoc"), 1}});
    struct LinhaCC {
        int tipo;
        const char* taxa;
        const char* total;
        const char* iva;
        const char* codigo = nullptr;
    };
    struct Caso {
        const char* nome;
        const char* debito;
        std::vector<LinhaCC> linhas;
        const char* recusa; // nullptr: signed
        const char* credito = "0";
    };
    const std::vector<Caso> casos{
        {"two rates", "16.53", {{1, "23", "12.30", "2.30"}, {1, "6", "4.23", "0.24"}}, nullptr},
        {"an exempt line with its reason and a text line", "10", {{1, "0", "10", "0", "M07"}, {0, "0", "0", "0"}}, nullptr},
        {"a negative entry", "-12.30", {{1, "23", "-12.30", "-2.30"}}, "o documento tem um valor negativo (-12,30)"},
        {"a 0% line with no exemption code", "10", {{1, "0", "10", "0"}}, "a linha 1 tem IVA a 0% sem código de isenção"},
        {"a line of no value carrying 500,00", "12.30", {{1, "23", "12.30", "2.30"}, {0, "0", "500", "0"}},
         "a linha 2 não é uma linha de valor, mas tem o valor 500,00"},
        {"a value beyond the printed cents", "12.3049", {{1, "23", "12.3049", "2.3049"}}, "a linha 1 tem o valor 12,3049, que não é o que imprime"},
        {"the same value on both sides", "12.30", {{1, "23", "12.30", "2.30"}}, nullptr, "12.30"},
        {"a debit and a credit that differ", "12.30", {{1, "23", "12.30", "2.30"}}, "o débito 12,30 e o crédito 5,00 do documento não conferem", "5"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        db::Transaccao t(cn());
        auto s = servico(rc);
        ASSERT_TRUE(s->tipo.CarregaNovoNumero(QDate(2024, 5, 2)));
        const qint32 numero = s->tipo.NumeroGerado();
        const QString agora = cn().engine() == db::Engine::SQLite ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("LOCALTIMESTAMP");
        ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, DatEmiDocCC, InsertDate, ValorDebCC, ValorCreCC, SituacaoCC, "
                                              "IdDocumento) VALUES (?, ?, '2024-05-02', %1, ?, ?, 0, 0)").arg(agora),
                               {rc, numero, QVariant::fromValue(Currency::fromText(QString::fromLatin1(k.debito))),
                                QVariant::fromValue(Currency::fromText(QString::fromLatin1(k.credito)))}),
                  1);
        const qint64 id = cn().LastIdentity(QStringLiteral("CCorrente"), QStringLiteral("IdCC"));
        for (const LinhaCC& l : k.linhas)
            ASSERT_EQ(cn().Execute(QStringLiteral("INSERT INTO LinhaCCorrente (IdCC, IdTipoLinhaCC, TxIvaLinhaCC, TotalLinhaCC, ValorIvaLinhaCC, CodIIvaLinhaCC) "
                                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                                   {id, l.tipo, QVariant::fromValue(Currency::fromText(QString::fromLatin1(l.taxa))),
                                    QVariant::fromValue(Currency::fromText(QString::fromLatin1(l.total))),
                                    QVariant::fromValue(Currency::fromText(QString::fromLatin1(l.iva))), l.codigo ? QVariant(QString::fromLatin1(l.codigo)) : QVariant()}),
                      1);
        const platform::Resultado assinado = s->editar.AssinarDocumentoCC(numero, qint32(id), QDate(2024, 5, 2));
        EXPECT_EQ(assinado.ok(), k.recusa == nullptr) << assinado.paraRegisto().toStdString();
        if (k.recusa) {
            EXPECT_EQ(kvtest::recusa(assinado), QStringLiteral("Os totais do documento não conferem: ") + QString::fromUtf8(k.recusa)
                                                    + QStringLiteral(". O documento não foi assinado."));
        }
    }
}

// A rule on a guarded table (PostgreSQL) would rewrite the program's own writes: the sale
// point's start finds it and signs nothing; the owner's start drops it, and the next document
// signs.
TEST_P(GuardaAssinaturaTest, ARuleOnAGuardedTableIsFoundAtStart)
{
    if (cn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no rules";
    const qint32 ft = tipoSaft(1);
    // Only the signature's update is turned away: the rest of the sale writes as before.
    ASSERT_GE(cnDono().Execute(QStringLiteral("CREATE RULE kv_desvio AS ON UPDATE TO documento WHERE NEW.saft_assinatura IS DISTINCT FROM OLD.saft_assinatura "
                                              "DO INSTEAD NOTHING")),
              0)
        << cnDono().lastError().toStdString();
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cn());
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_EQ(faltas, QStringList{QStringLiteral("kv_desvio: regra sobre documento")});
    QString mensagem;
    EXPECT_EQ(db::confereProteccaoAssinados(cn(), &mensagem), db::EstadoProteccao::Incompleta);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("kv_desvio"))) << mensagem.toStdString();
    Documento d{ft};
    d.total = Currency::fromRaw(123000);
    const Escrito recusado = escreve(d);
    EXPECT_FALSE(recusado.ok);
    EXPECT_EQ(recusado.mensagem, db::assinaturaSuspensa(cn())) << recusado.mensagem.toStdString();
    EXPECT_EQ(db::confereProteccaoAssinados(cnDono(), &mensagem), db::EstadoProteccao::Reposta);
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM pg_rules WHERE tablename = 'documento'")), "0");
    EXPECT_EQ(db::confereProteccaoAssinados(cn()), db::EstadoProteccao::Inteira);
    const Escrito e = escreve(d);
    EXPECT_TRUE(e.ok) << e.mensagem.toStdString();
}

// An older database's annulment function (the state alone, its reason written by the sale
// login beforehand) is found at a sale point's start, which then signs nothing; the owner's
// start makes the one that writes the reason, drops the older one and keeps the reasons
// logged before.
TEST_P(GuardaAssinaturaTest, TheOlderAnnulmentFunctionGivesWayAtTheOwnersStart)
{
    if (cn().engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no owner's functions";
    for (const char* sql : {"DROP FUNCTION kv_assinado_anula(bigint, integer, text, numeric)",
                            "CREATE FUNCTION kv_assinado_anula(doc bigint, anterior integer) RETURNS integer LANGUAGE plpgsql SECURITY DEFINER "
                            "AS $kv$ BEGIN UPDATE documento SET facturado = 2 WHERE iddocumento = doc AND facturado = anterior; RETURN 1; END $kv$",
                            "GRANT EXECUTE ON FUNCTION kv_assinado_anula(bigint, integer) TO PUBLIC",
                            "INSERT INTO InfoBase (UserST, LocalST, IdRefST, EstadoST, DescST) VALUES ('DEMO', 1, 77, 2, 'ENGANO ANTIGO')"})
        ASSERT_GE(cnDono().Execute(QString::fromLatin1(sql)), 0) << sql << "\n" << cnDono().lastError().toStdString();
    const platform::ResultadoDe<QStringList> lidas = db::faltasProteccaoAssinados(cn());
    ASSERT_TRUE(kvtest::feito(lidas));
    const QStringList& faltas = *lidas;
    EXPECT_EQ(faltas, (QStringList{QStringLiteral("kv_assinado_anula(bigint,integer): antiga"), QStringLiteral("kv_assinado_anula: apagada")}));
    EXPECT_EQ(db::confereProteccaoAssinados(cn()), db::EstadoProteccao::Incompleta);
    ASSERT_TRUE(kvtest::feito(base::CompletaEstruturaEmpresa(cnDono())));
    EXPECT_EQ(db::confereProteccaoAssinados(cn()), db::EstadoProteccao::Inteira);
    EXPECT_EQ(coluna(QStringLiteral("SELECT string_agg(oid::regprocedure::text || ' ' || has_function_privilege('public', oid, 'EXECUTE'), ',') FROM pg_proc "
                                    "WHERE proname = 'kv_assinado_anula' AND pronamespace = current_schema()::regnamespace")),
              QStringLiteral("kv_assinado_anula(bigint,integer,text,numeric) false"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT UserST || DescST FROM InfoBase WHERE LocalST = 1 AND EstadoST = 2 AND IdRefST = 77")), QStringLiteral("DEMOENGANO ANTIGO"));
}

// The lines' checks run once the sale's last writes have been sent (PostgreSQL: the batch the
// signature's update joins; SQLite: at once). The engine failing under them is the engine's
// failure with its words apart, never a refusal of the document's lines.
TEST_P(GuardaAssinaturaTest, EngineFailingUnderTheLinesChecksIsNoRefusal)
{
    const qint32 ft = tipoSaft(1);
    ASSERT_TRUE(escreve({ft}).ok);
    auto s = servico(ft);
    db::Transaccao t(cn());
    ASSERT_TRUE(kvtest::feito(s->tipo.CarregaNovoNumero(QDate(2024, 5, 2))));
    // Beside a 10,00 line at 23%, a line of no value discounted over 100 %: it adds up, and the
    // lines' probe meets it.
    documento::Cabecalho c;
    std::vector<documento::Linha> linhas;
    const qint32 id = escrito(ft, 2, c, linhas, true);
    exec(QStringLiteral("UPDATE Documento SET Facturado = 1 WHERE IdDocumento = %1").arg(id));
    db::Lote lote;
    clsEditarDoc::Lidos lidos{&c, &linhas, cadeia(ft, 2), &lote};
    // The one-by-one checks, asked only when the probe met a line.
    db::FaultInjection::failMatching(QStringLiteral("^UPDATE LinhaDocumento SET Registo = Registo WHERE IdLinhaDoc IN"), &cn());
    platform::Resultado r = s->editar.AssinarDocumentoFT(2, id, QDate(2024, 5, 2), &lidos);
    if (r) r = lote.enviaResultado(cn());
    db::FaultInjection::clear();
    EXPECT_EQ(r.tipo(), platform::Falha::Motor) << r.paraRegisto().toStdString();
    EXPECT_EQ(r.texto(), QStringLiteral("Falha da base de dados (ISENÇÃO IVA)."));
    EXPECT_TRUE(r.textoMotor().contains(QStringLiteral("Injected fault"))) << r.textoMotor().toStdString();
}

KV_ON_BOTH_ENGINES(GuardaAssinaturaTest);
