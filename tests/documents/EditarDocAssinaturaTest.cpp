#include "fiscal/CadeiaSerie.h"
#include "DocumentosAssinados.h"
#include "base/DefinicoesAssinatura.h"
#include "config/Cls2004Empresa.h"
#include "db/Recordset.h"
#include "documents/TextoQRCode.h"
#include "documents/clsCertificarDoc.h"
#include "support/Falhas.h"
#include "support/Feito.h"
#include "support/RelogioTeste.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QThread>
#include <QTimeZone>
#include <ctime>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using kvtest::Colunas;

class EditarDocAssinaturaTest : public kvtest::DocumentosAssinados {
protected:
    qint64 contar(const QString& sql) { return coluna(sql).toLongLong(); }

    // A document saved at `gravado` written after one saved at `anterior`, in a series of its own
    // (code codigo; cc: of receipts, current-account documents), issued on `data`: signed with
    // the saving time `assinado`, or, where that is empty, refused as a time gone back, its
    // series as it was.
    void segueNaSerie(const QString& codigo, const QDate& data, const QString& anterior, const QString& gravado, const QString& assinado,
                      bool cc = false)
    {
        const qint32 tipo = cc ? tipoSaft(26, QStringLiteral("RCX"), {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("CodTipoDoc"), codigo}})
                               : tipoSaft(1, QStringLiteral("ABC"), {{QStringLiteral("CodTipoDoc"), codigo}});
        const auto grava = [&](const QString& quando) {
            if (cc) return escreveCC(tipo, data, Currency(10), Currency(), nullptr, nullptr, std::nullopt, quando);
            Documento d{tipo, data};
            d.gravado = quando;
            return escreve(d);
        };
        ASSERT_TRUE(grava(anterior).ok);
        const Escrito e = grava(gravado);
        ASSERT_EQ(e.ok, !assinado.isEmpty()) << e.mensagem.toStdString();
        const QString tabela = cc ? QStringLiteral("CCorrente") : QStringLiteral("Documento");
        if (e.ok) {
            const QString texto = cc ? textoGuardadoCC(e.id) : textoGuardado(e.id);
            EXPECT_TRUE(texto.startsWith(platform::DataIso(data) + u';' + assinado + u';')) << texto.toStdString();
            verificaOpenssl(texto, coluna(QStringLiteral("SELECT SAFT_Assinatura FROM %1 WHERE %2 = %3")
                                              .arg(tabela, cc ? QStringLiteral("IdCC") : QStringLiteral("IdDocumento"))
                                              .arg(e.id)));
            EXPECT_EQ(numUltDoc(tipo), 2);
        } else {
            EXPECT_TRUE(kvtest::recusa(e.resultado).contains(QStringLiteral("as horas de uma série só andam para a frente"))) << e.mensagem.toStdString();
            EXPECT_TRUE(kvtest::recusa(e.resultado).contains(QStringLiteral("A/1 (%1)").arg(anterior))) << e.mensagem.toStdString();
            EXPECT_EQ(numUltDoc(tipo), 1);
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(tabela, cc ? QStringLiteral("IdTipoDocCC") : QStringLiteral("IdTipoDoc")).arg(tipo)), 1);
        }
    }

    // The stored signature of document id verifies with openssl over the text rebuilt from
    // the stored columns (which carries the stored signature of n - 1 as its last field).
    void verificaOpenssl(const QString& texto, const QString& assinatura)
    {
        QString erro;
        EXPECT_TRUE(kvtest::verificaComOpenssl(chaves_->path(), texto, assinatura, &erro)) << texto.toStdString() << "\n" << erro.toStdString();
    }
};

// Every kind of document the program signs, three of each, on both engines.
TEST_P(EditarDocAssinaturaTest, StoredSignaturesVerifyWithOpensslAndChainToThePreviousDocument)
{
    struct Caso {
        const char* nome;
        int saft;
        bool cc;
        const char* sigla;
    };
    const Caso casos[] = {{"fatura", 1, false, "FT"},          {"fatura simplificada", 19, false, "FS"},
                          {"fatura-recibo", 27, false, "FR"},  {"nota de crédito", 4, false, "NC"},
                          {"recibo de conta corrente", 26, true, "RC"}, {"autofaturação", 24, false, "FT"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        const qint32 tipo = tipoSaft(k.saft, QStringLiteral("AAJFJ4VH"), {{QStringLiteral("TipoDoc"), k.cc ? 1 : 0}});
        QString anterior;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const Escrito e = k.cc ? escreveCC(tipo, QDate(2024, 5, 2), Currency(10 * n), Currency())
                                   : escreve({tipo, QDate(2024, 5, 2), Currency::fromRaw(125000 * n), k.saft == 24 ? 7 : 0});
            ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
            EXPECT_EQ(e.numero, n);
            const QString tabela = k.cc ? QStringLiteral("CCorrente WHERE IdCC = %1") : QStringLiteral("Documento WHERE IdDocumento = %1");
            const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT SAFT_TxtNo, SAFT_Assinatura, SAFT_VersaoRSA, ATCUD FROM ") + tabela.arg(e.id));
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Text(QStringLiteral("SAFT_TxtNo")), QStringLiteral("%1 A/%2").arg(QString::fromLatin1(k.sigla)).arg(n));
            EXPECT_EQ(rs.Text(QStringLiteral("SAFT_VersaoRSA")), "1");
            EXPECT_EQ(rs.Text(QStringLiteral("ATCUD")), QStringLiteral("AAJFJ4VH-%1").arg(n));
            const QString assinatura = rs.Text(QStringLiteral("SAFT_Assinatura"));
            ASSERT_EQ(assinatura.size(), 172);
            const QString texto = k.cc ? textoGuardadoCC(e.id) : textoGuardado(e.id);
            EXPECT_TRUE(texto.endsWith(u';' + anterior)) << "field 5 is the stored signature of n - 1";
            verificaOpenssl(texto, assinatura);
            if (!k.cc) {  // the tax authority's QR text carries the number, ATCUD and signature
                const platform::ResultadoDe<QString> lido = DV2004RotinasBase::TextoQRCodeDocumento(e.id, cn());
                ASSERT_TRUE(lido.ok()) << lido.resultado().paraRegisto().toStdString();
                const QString qr = *lido;
                EXPECT_TRUE(qr.contains(QStringLiteral("*G:%1 A/%2*H:AAJFJ4VH-%2*").arg(QString::fromLatin1(k.sigla)).arg(n))) << qr.toStdString();
                EXPECT_TRUE(qr.contains(QStringLiteral("*Q:") + assinatura.at(0) + assinatura.at(10) + assinatura.at(20) + assinatura.at(30)))
                    << qr.toStdString();
            }
            anterior = assinatura;
            if (!k.cc) {
                clsCertificarDoc v;
                v.AdoCn = &cn();
                EXPECT_TRUE(kvtest::feito(v.ValidarCertificacao(0, tipo, n)));
            }
            if (k.saft == 24) {
                EXPECT_EQ(coluna(QStringLiteral("SELECT SAFT_AFT_TxtNo FROM DocumentoAFT WHERE IdDocumento = %1").arg(e.id)),
                          QStringLiteral("FT A/%1").arg(n));
                verificaOpenssl(textoGuardadoAFT(e.id), coluna(QStringLiteral("SELECT SAFT_AFT_Ass FROM DocumentoAFT WHERE IdDocumento = %1").arg(e.id)));
            }
        }
    }
}

// The signed text, field by field, as the decoded digest shows it.
TEST_P(EditarDocAssinaturaTest, SignedTextTakesTheStoredDatesNumberAndTwoDecimalTotal)
{
    const struct {
        Currency total;
        const char* gravado;
        const char* texto;
    } casos[] = {
        {Currency::fromRaw(125000), "2023-05-02 10:15:30", "2023-05-02;2023-05-02T10:15:30;FT A/%1;12.50;"},
        {Currency::fromRaw(500), "2023-05-02 23:59:59.789", "2023-05-02;2023-05-02T23:59:59;FT A/%1;0.05;"},
        {Currency::fromRaw(12345000), "2023-05-03 00:00:00", "2023-05-02;2023-05-03T00:00:00;FT A/%1;1234.50;"},
    };
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    QString anterior;
    int n = 0;
    for (const auto& k : casos) {
        const qint32 tipo = tipoSaft(1, QStringLiteral("ABC"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("F%1").arg(++n)}});
        Documento d{tipo, QDate(2023, 5, 2), k.total};
        d.gravado = QString::fromLatin1(k.gravado);
        const Escrito e = escreve(d);
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        const QString sig = coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(e.id));
        EXPECT_EQ(kvtest::valor(rsa.DescodificarAssinatura(sig)), rsa.GeraSHA1(QString::fromLatin1(k.texto).arg(1))) << k.texto;
    }
    // Number n continues a chain whose first rows were not written here: the text ends with
    // the stored signature of n - 1 (trimmed), whatever wrote it with the company's key.
    const qint32 tipo = tipoSaft(1, QStringLiteral("ABC"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("F9")}, {QStringLiteral("NumUltDoc"), 41}});
    const QString anterior41 = kvtest::valor(rsa.AssinaturaRSA(QStringLiteral("2023-05-02;2023-05-02T09:00:00;FT A/41;1.00;")));
    exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, DataEmiDocumento, InsertDate, TotDoc, SAFT_TxtNo, SAFT_Assinatura, Facturado) "
                        "VALUES (%1, 41, '2023-05-02', '2023-05-02 09:00:00', 1, 'FT A/41', '  %2  ', 2)").arg(tipo).arg(anterior41));
    Documento d{tipo, QDate(2023, 5, 2), Currency(1)};
    d.gravado = QStringLiteral("2023-05-02 10:00:00");
    const Escrito e = escreve(d);
    ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
    EXPECT_EQ(e.numero, 42);
    EXPECT_EQ(kvtest::valor(rsa.DescodificarAssinatura(coluna(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdDocumento = %1").arg(e.id)))),
              rsa.GeraSHA1(QStringLiteral("2023-05-02;2023-05-02T10:00:00;FT A/42;1.00;") + anterior41));
}

// A series' saving times only go forward (the time is in the signed text): a document saved
// up to five minutes before its predecessor (two sale points taking the series in turn, a
// clock a little off) is signed with the predecessor's time; further behind (a clock set
// back) it is refused with the reason, and nothing of it stays.
TEST_P(EditarDocAssinaturaTest, SavingTimesOfASeriesOnlyGoForward)
{
    const struct {
        const char* gravado;
        const char* assinado; // empty: refused
    } casos[] = {
        {"2024-05-02 10:00:00", "2024-05-02T10:00:00"}, {"2024-05-02 10:00:01", "2024-05-02T10:00:01"},
        {"2024-05-02 09:57:00", "2024-05-02T10:00:00"}, {"2024-05-02 09:55:00", "2024-05-02T10:00:00"},
        {"2024-05-02 09:54:59", ""},                    {"2024-05-01 10:00:00", ""},
    };
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.gravado);
        segueNaSerie(QStringLiteral("H%1").arg(++i), QDate(2024, 5, 2), QStringLiteral("2024-05-02 10:00:00"), QString::fromLatin1(k.gravado),
                     QString::fromLatin1(k.assinado));
    }
}

// Where summer time ends (Europe/Lisbon, 2027-10-31: 02:00 WEST is 01:00 WET) the hour comes
// twice: a sale saved at 01:15 WET after one at 01:50 WEST is signed at its own time, the
// legal one; a clock put back by hand (01:15 while still WEST) is still refused, and a few
// minutes behind still takes the predecessor's time; in a sale's series and a receipts' alike. SQLite dates by this computer's clock and
// zone, held here; PostgreSQL by the server's.
TEST_P(EditarDocAssinaturaTest, TheEndOfSummerTimeStopsNoSaleAndAClockSetBackIsStillRefused)
{
    const QByteArray tzAntes = qgetenv("TZ");
    const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
    const auto repoe = qScopeGuard([&] {
        if (tinhaTz) qputenv("TZ", tzAntes);
        else qunsetenv("TZ");
        tzset();
    });
    const auto utc = [](const char* t) { return QDateTime::fromString(QString::fromLatin1(t), Qt::ISODate).toMSecsSinceEpoch(); };
    struct Caso {
        const char* nome;
        const char* anterior;
        const char* gravado;
        qint64 relogio;       // the clock (UTC) as the document is saved (SQLite)
        const char* assinado; // empty: refused
    };
    std::vector<Caso> casos;
    if (engine() == db::Engine::SQLite) {
        qputenv("TZ", "Europe/Lisbon");
        tzset();
        casos = {
            {"01:15 WET after 01:50 WEST", "2027-10-31 01:50:12", "2027-10-31 01:15:22", utc("2027-10-31T01:15:22Z"), "2027-10-31T01:15:22"},
            {"a clock put back by hand, still WEST", "2027-10-31 01:50:12", "2027-10-31 01:15:22", utc("2027-10-31T00:15:22Z"), ""},
            {"three minutes behind, still WEST", "2027-10-31 01:50:12", "2027-10-31 01:47:12", utc("2027-10-31T00:47:12Z"), "2027-10-31T01:50:12"},
            {"an hour behind on an ordinary day", "2027-10-30 10:00:00", "2027-10-30 09:00:00", utc("2027-10-30T08:00:00Z"), ""},
        };
    } else {
        // The server's clock cannot be held: its session's zone is one whose summer time ended
        // ten minutes ago (standard WET0, summer +1), and the times are what it read a quarter
        // of an hour ago (summer) and now (standard), the later reading the earlier.
        const QDateTime agora = QDateTime::currentDateTimeUtc();
        const QDateTime fim = agora.addSecs(-600 + 3600); // the change, in summer time's wall clock
        if (fim.date().year() != agora.date().year() || fim.date().dayOfYear() < 3 || (QDate::isLeapYear(fim.date().year()) && fim.date().month() > 2))
            GTEST_SKIP() << "the zone's rule is written for a day from 3 January to the end of February or a common year";
        const QString zona = QStringLiteral("WET0WEST,J1/0,J%1/%2").arg(fim.date().dayOfYear()).arg(fim.time().toString(QStringLiteral("HH:mm:ss")));
        exec(QStringLiteral("SET TimeZone = '%1'").arg(zona));
        const auto le = [&](const char* quando) {
            return coluna(QStringLiteral("SELECT to_char(now() %1, 'YYYY-MM-DD HH24:MI:SS')").arg(QLatin1String(quando)));
        };
        static QByteArray anterior, gravado, assinado;
        anterior = le("- interval '15 minutes'").toLatin1();
        gravado = le("").toLatin1();
        assinado = QByteArray(gravado).replace(' ', 'T');
        casos = {{"the hour after the change, read again", anterior.constData(), gravado.constData(), 0, assinado.constData()}};
        ASSERT_LT(gravado, anterior) << zona.toStdString();
    }
    int i = 0;
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        std::optional<kvtest::RelogioTeste> relogio;
        if (k.relogio) relogio.emplace(k.relogio);
        // A sale's series and a series of receipts alike.
        for (const bool cc : {false, true})
            segueNaSerie(QStringLiteral("V%1").arg(++i), QDate(2027, 10, 31), QString::fromLatin1(k.anterior), QString::fromLatin1(k.gravado),
                         QString::fromLatin1(k.assinado), cc);
    }
}

// ATCUD: the series validation code, "-", the number; from 2023 a signing series needs a code.
TEST_P(EditarDocAssinaturaTest, AtcudOfTheSeries)
{
    const struct {
        int saft;
        const char* codigo;
        QDate data;
        bool ok;
        const char* atcud;       // nullptr: the column stays NULL (not written)
        bool assinado;
        const char* saftNo;
    } casos[] = {
        {1, "AAJFJ4VH", QDate(2024, 1, 1), true, "AAJFJ4VH-1", true, "FT A/1"},
        {1, "  CODX  ", QDate(2022, 12, 31), true, "CODX-1", true, "FT A/1"},
        {1, "", QDate(2022, 12, 31), true, "", true, "FT A/1"},
        {1, "", QDate(2023, 1, 1), false, nullptr, false, nullptr},
        {15, "", QDate(2024, 1, 1), true, nullptr, false, "OR A/1"},    // no signing: only the SAF-T number
        {15, "CODE", QDate(2024, 1, 1), true, nullptr, false, "OR A/1"},
    };
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(++i);
        const qint32 tipo = tipoSaft(k.saft, QString::fromLatin1(k.codigo), {{QStringLiteral("CodTipoDoc"), QStringLiteral("A%1").arg(i)}});
        const Escrito e = escreve({tipo, k.data});
        EXPECT_EQ(e.ok, k.ok) << e.mensagem.toStdString();
        if (!k.ok) {
            EXPECT_EQ(e.mensagem, "Série sem código de validação da AT...");
            EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 0);
            EXPECT_EQ(numUltDoc(tipo), 0) << "the number goes back with the document";
            continue;
        }
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(e.id));
        EXPECT_EQ(rs.IsNull(QStringLiteral("ATCUD")), k.atcud == nullptr);
        if (k.atcud) {
            EXPECT_EQ(rs.Text(QStringLiteral("ATCUD")), QString::fromLatin1(k.atcud));
        }
        EXPECT_EQ(rs.Text(QStringLiteral("SAFT_TxtNo")), QString::fromLatin1(k.saftNo));
        EXPECT_EQ(rs.Text(QStringLiteral("SAFT_Assinatura")).isEmpty(), !k.assinado);
    }
}

TEST_P(EditarDocAssinaturaTest, CompanyOutsidePortugalSignsNothingButKeepsCaeAndDiscountTests)
{
    const qint32 tipo = tipoSaft(1, QString(), {{QStringLiteral("OpcoesTipoDoc"), QString(34, u'0') + u'1'}, {QStringLiteral("CAETipoDoc"), QStringLiteral("056101")}});
    config::empresa().LicencaPais = QStringLiteral("ES");
    const Escrito e = escreve({tipo, QDate(2024, 5, 2)});
    Documento mau{tipo, QDate(2024, 5, 2)};
    mau.linhas[0].desconto1 = Currency::fromRaw(1000001);
    const Escrito f = escreve(mau);
    config::empresa().LicencaPais = QStringLiteral("PT");
    ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM Documento WHERE IdDocumento = %1").arg(e.id));
    EXPECT_TRUE(rs.IsNull(QStringLiteral("SAFT_Assinatura")));
    EXPECT_TRUE(rs.IsNull(QStringLiteral("SAFT_TxtNo")));
    EXPECT_EQ(rs.Text(QStringLiteral("CAEDocumento")), "56101");
    EXPECT_FALSE(f.ok);
    EXPECT_EQ(f.mensagem, "Descontos inválidos... verifique a situação.");
}

// The previous document decides whether and how a new one is chained.
TEST_P(EditarDocAssinaturaTest, PreviousDocumentOfTheChain)
{
    const struct {
        const char* txtNo;
        int facturado;
        bool ok;
        const char* mensagem;
    } casos[] = {
        {"FT A/1", 2, true, ""},     // annulled: chained to
        {"FT A/1", 0, false, "Documento anterior está em aberto."},
        {"FT B/1", 1, false, "Ultimo documento(FT B) e novo documento (FT A) têm séries diferentes!"},
        {"FTA/1", 1, false, "Ultimo documento(FTA) e novo documento (FT A) têm séries diferentes!"},
        {"FT A 1", 1, false, "Não foi detectado o caracter «/» no InvoiceNo do documento anterior."},
    };
    int i = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(k.txtNo);
        const qint32 tipo = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("P%1").arg(++i)}, {QStringLiteral("NumUltDoc"), 1}});
        // As the owner: no company login stores a numbered document of a signing series open and unsigned.
        execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura, Facturado) VALUES (%1, 1, '%2', '', %3)")
                     .arg(tipo).arg(QString::fromLatin1(k.txtNo)).arg(k.facturado));
        const Escrito e = escreve({tipo, QDate(2024, 5, 2)});
        EXPECT_EQ(e.ok, k.ok);
        EXPECT_EQ(e.ok ? QString() : kvtest::recusa(e.resultado), QString::fromUtf8(k.mensagem));
        EXPECT_EQ(numUltDoc(tipo), k.ok ? 2 : 1);
    }
    // Document n - 1 missing behind earlier ones (removed, or a number skipped): the chain is
    // not started again; a type whose numbering begins later starts its chain at its first.
    {
        const qint32 tipo = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("PG")}, {QStringLiteral("NumUltDoc"), 4}});
        exec(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, SAFT_TxtNo, SAFT_Assinatura, Facturado) VALUES (%1, 3, 'FT A/3', 'QUFB', 1)").arg(tipo));
        const Escrito e = escreve({tipo, QDate(2024, 5, 2)});
        EXPECT_FALSE(e.ok);
        EXPECT_EQ(e.mensagem, QStringLiteral("Documento anterior (PG N. 4) não foi encontrado."));
        EXPECT_EQ(numUltDoc(tipo), 4);
        const qint32 novo = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("PN")}, {QStringLiteral("NumUltDoc"), 40}});
        const Escrito primeiro = escreve({novo, QDate(2024, 5, 2)});
        EXPECT_TRUE(primeiro.ok) << primeiro.mensagem.toStdString();
        EXPECT_TRUE(textoGuardado(primeiro.id).endsWith(u';'));
    }
    // A document number the table does not hold (the caller passed the wrong one).
    const qint32 tipo = tipoSaft(1, QStringLiteral("X"), {{QStringLiteral("CodTipoDoc"), QStringLiteral("PZ")}});
    auto s = servico(tipo);
    // Stored by the owner: no sale login stores a number its series did not give.
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 7, 1)").arg(tipo));
    EXPECT_EQ(kvtest::recusa(s->editar.GerarAssinatura(8, 1, QString())), "Documento a assinar (PZ N. 8) não foi encontrado.");
}

TEST_P(EditarDocAssinaturaTest, LineDiscountsAboveOneHundredAreRefused)
{
    const qint32 tipo = tipoSaft(19);
    for (const auto& [desconto, ok] : {std::pair{Currency(100), true}, {Currency::fromRaw(1000100), false}}) {
        // The line discounted 100 % is charged nothing: 10,00 + 2,30 of VAT is the other line's.
        Documento d{tipo, QDate(2024, 5, 2), Currency::fromRaw(123000)};
        d.linhas.push_back(Linha(1, Currency(), Currency(23)));
        d.linhas[1].desconto1 = desconto;
        const Escrito e = escreve(d);
        EXPECT_EQ(e.ok, ok) << e.mensagem.toStdString();
        if (!ok) {
            EXPECT_EQ(e.mensagem, "Descontos inválidos... verifique a situação.");
        }
    }
    EXPECT_EQ(numUltDoc(tipo), 1);
}

// VAT rates and exemption codes of the lines, checked after the signature.
TEST_P(EditarDocAssinaturaTest, LineVatRatesAndExemptionCodes)
{
    const QString taxa = QStringLiteral("Linhas com Taxa de IVA inválido (não inserida na tabela de IVA)...");
    const QString isencao = QStringLiteral("Linhas com I.V.A. a zero/isento sem código de isenção(ou código inválido)...");
    const QString semProduto = QStringLiteral("Linhas de Tx.IVA=0 e sem código de isenção...");
    const struct {
        const char* nome;
        int produto;
        Currency iva;
        const char* linha;
        const char* documento;
        const char* mensagem;   // nullptr: accepted
    } casos[] = {
        {"rate in the table", 1, Currency(13), "", "", nullptr},
        {"rate not in the table", 1, Currency(21), "", "", "taxa"},
        {"rate not in the table, no product", 0, Currency(21), "", "", nullptr},
        {"zero rate, own code to M", 1, Currency(0), "ISE", "", nullptr},
        {"zero rate, document's code", 1, Currency(0), "", "M07", nullptr},
        {"zero rate, code without authority code, M", 1, Currency(0), "M99", "", nullptr},
        {"zero rate, code without authority code, not M", 1, Currency(0), "X1", "", "isencao"},
        {"zero rate, authority code not M", 1, Currency(0), "BAD", "M07", "isencao"},
        {"zero rate, unknown codes", 1, Currency(0), "ZZZ", "YYY", "isencao"},
        {"zero rate, no product, no code", 0, Currency(0), "  ", "M07", "semProduto"},
        {"zero rate, no product, own code", 0, Currency(0), "ISE", "", nullptr},
        {"half a percent is not zero", 1, Currency::fromRaw(5000), "", "", "taxa"},
    };
    const qint32 tipo = tipoSaft(1);
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Documento d{tipo};
        d.codIsencao = QString::fromLatin1(k.documento);
        d.linhas = {Linha(), Linha(k.produto, Currency(5), k.iva, QString::fromLatin1(k.linha))};
        const Escrito e = escreve(d);
        EXPECT_EQ(e.ok, k.mensagem == nullptr) << e.mensagem.toStdString();
        if (k.mensagem) {
            const QString m = QString::fromLatin1(k.mensagem);
            EXPECT_EQ(e.mensagem, m == u"taxa" ? taxa : m == u"semProduto" ? semProduto : isencao);
        }
    }
    // A text line (no product, no value) at rate 0 needs no code.
    Documento texto{tipo};
    texto.linhas.push_back(Linha(0, Currency(), Currency()));
    const Escrito t = escreve(texto);
    EXPECT_TRUE(t.ok) << t.mensagem.toStdString();

    // The further check of zero-rate lines without product, which no writer calls.
    // On a document not yet signed: a signed one takes no more lines.
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, Facturado) VALUES (%1, 99, 1)").arg(tipo));
    const qint64 id = cnDono().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, LiquidoLinhaDoc, IvaLinhaDoc) VALUES (%1, 1, 10, 23)").arg(id));
    auto s = servico(tipo);
    EXPECT_TRUE(s->editar.CodIVA_Ok_DocumentoFT(qint32(id), QDate(2024, 5, 2)));
    exec(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, IdProduto, IvaLinhaDoc, CodIIvaLinhaDoc) VALUES (%1, 0, 0, '  ')").arg(id));
    EXPECT_EQ(kvtest::recusa(s->editar.CodIVA_Ok_DocumentoFT(qint32(id), QDate(2024, 5, 2))), "Linhas de Tx.IVA=0 e sem código de isenção...");
    EXPECT_TRUE(s->editar.CodIVA_Ok_DocumentoFT(qint32(id), QDate(2010, 5, 2))) << "before the certification date";
}

// Self-billing types sign each document again in the chain of its entity.
TEST_P(EditarDocAssinaturaTest, SelfBillingKeepsOneChainPerEntity)
{
    const qint32 tipo = tipoSaft(24);
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    std::map<int, QString> ultima;  // entity -> its last per-entity signature
    std::map<int, int> porEntidade;
    int n = 0;
    for (int entidade : {7, 7, 8, 7, 8}) {
        const Escrito e = escreve({tipo, QDate(2024, 5, 2), Currency(n + 1), entidade});
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        EXPECT_EQ(e.numero, ++n);
        const int a = ++porEntidade[entidade];
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM DocumentoAFT WHERE IdDocumento = %1").arg(e.id));
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.Long(QStringLiteral("IdEntidade")), entidade);
        EXPECT_EQ(rs.Long(QStringLiteral("NumDocumento")), a);
        EXPECT_EQ(rs.Text(QStringLiteral("SAFT_AFT_TxtNo")), QStringLiteral("FT A/%1").arg(a));
        EXPECT_EQ(rs.Text(QStringLiteral("SAFT_AFT_VRSA")), "1");
        const QString texto = textoGuardadoAFT(e.id);
        EXPECT_TRUE(texto.endsWith(u';' + ultima[entidade])) << texto.toStdString();
        EXPECT_EQ(kvtest::valor(rsa.DescodificarAssinatura(rs.Text(QStringLiteral("SAFT_AFT_Ass")))), rsa.GeraSHA1(texto));
        ultima[entidade] = rs.Text(QStringLiteral("SAFT_AFT_Ass"));
    }
    // Signing again keeps the one row; a previous document of the entity still open stops it.
    auto s = servico(tipo);
    s->tipo.setEntidadeID(7);
    s->tipo.setNumeroGeradoEntidade(3);
    const qint32 id = qint32(coluna(QStringLiteral("SELECT IdDocumento FROM Documento WHERE IdEntidade = 7 AND NumSeqEntidadeDoc = 3")).toLong());
    EXPECT_TRUE(kvtest::feito(s->editar.GerarAssinatura_AutoFT(4, id)));
    EXPECT_EQ(s->editar.NumeroAutoFT, 3);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM DocumentoAFT WHERE IdDocumento = %1").arg(id)), 1);
    // The entity's fourth, signed while still open (a signed document is never set back to
    // open), then a fifth: its previous one is open.
    Documento aberto{tipo, QDate(2024, 5, 2), Currency(9), 7};
    aberto.estado = 0;
    ASSERT_TRUE(escreve(aberto).ok);
    execDono(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, IdEntidade, NumSeqEntidadeDoc, Facturado, DataEmiDocumento, TotDoc) "
                            "VALUES (%1, 99, 7, 5, 1, '2024-05-02', 1)").arg(tipo));
    const qint32 quinto = qint32(cnDono().LastIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento")));
    s->tipo.setNumeroGeradoEntidade(5);
    EXPECT_EQ(kvtest::recusa(s->editar.GerarAssinatura_AutoFT(99, quinto)), "Documento anterior está em aberto.");
    s->tipo.setNumeroGeradoEntidade(9);
    EXPECT_EQ(kvtest::recusa(s->editar.GerarAssinatura_AutoFT(4, id)), "Documento a assinar (T24 N. 4) não foi encontrado.");
}

// Current-account documents: their own chain over CCorrente, and ATCUD without signature
// for receipts of a type that does not sign.
TEST_P(EditarDocAssinaturaTest, CurrentAccountDocuments)
{
    const qint32 rc = tipoSaft(26, QStringLiteral("RCX"), {{QStringLiteral("TipoDoc"), 1}});
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    const struct {
        Currency debito, credito;
        const char* total;
    } valores[] = {{Currency(10), Currency(), "10.00"}, {Currency(), Currency(10), "10.00"}, {Currency(7), Currency(7), "7.00"}};
    // (A debit and a credit that differ are refused: GuardaAssinaturaTest.)
    for (const auto& k : valores) {
        const Escrito e = escreveCC(rc, QDate(2024, 5, 2), k.debito, k.credito);
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        const QString texto = textoGuardadoCC(e.id);
        EXPECT_EQ(texto.section(u';', 3, 3), QString::fromLatin1(k.total));
        EXPECT_EQ(kvtest::valor(rsa.DescodificarAssinatura(coluna(QStringLiteral("SELECT SAFT_Assinatura FROM CCorrente WHERE IdCC = %1").arg(e.id)))),
                  rsa.GeraSHA1(texto));
    }
    // An entry that comes from a commercial document is not part of the chain; the previous
    // entry's state: -1 (open) stops the signature, 0 and -2 are chained to.
    exec(QStringLiteral("INSERT INTO CCorrente (IdTipoDocCC, NumDocCC, IdDocumento, SituacaoCC) VALUES (%1, 5, 99, -1)").arg(rc));
    for (const auto& [situacao, ok] : {std::pair{-2, true}, {-1, false}}) {
        const QString qual = QStringLiteral("IdTipoDocCC = %1 AND NumDocCC = %2 AND IdDocumento = 0").arg(rc).arg(numUltDoc(rc));
        // An annulment's reason first, as the database asks of a signed entry (on PostgreSQL
        // the server's to write, as its owner would).
        if (situacao == -2) {
            const QString motivo = QStringLiteral("INSERT INTO InfoBase (LocalST, IdRefST, EstadoST, DescST) SELECT 2, IdCC, -2, 'ENGANO' FROM CCorrente WHERE ") + qual;
            if (engine() == db::Engine::PostgreSQL) execSemGuarda(motivo);
            else exec(motivo);
        }
        const QString muda = QStringLiteral("UPDATE CCorrente SET SituacaoCC = %1 WHERE ").arg(situacao) + qual;
        // On PostgreSQL a signed receipt is annulled only under its annulment's leave: the state
        // is set here as its owner would.
        if (situacao == -2 && engine() == db::Engine::PostgreSQL) execSemGuarda(muda);
        else exec(muda);
        const Escrito e = escreveCC(rc, QDate(2024, 5, 2), Currency(1), Currency());
        EXPECT_EQ(e.ok, ok) << e.mensagem.toStdString();
        if (!ok) {
            EXPECT_EQ(e.mensagem, "Documento anterior está em aberto.");
        }
    }

    // Receipts (RG) do not sign: the SAF-T number and, with a validation code, the ATCUD.
    for (const char* codigo : {"RGX", ""}) {
        const qint32 rg = tipoSaft(9, QString::fromLatin1(codigo), {{QStringLiteral("TipoDoc"), 1}, {QStringLiteral("CodTipoDoc"), QStringLiteral("RG%1").arg(codigo)}});
        const Escrito e = escreveCC(rg, QDate(2021, 5, 2), Currency(5), Currency());
        ASSERT_TRUE(e.ok) << e.mensagem.toStdString();
        const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT * FROM CCorrente WHERE IdCC = %1").arg(e.id));
        EXPECT_EQ(rs.Text(QStringLiteral("SAFT_TxtNo")), "RG A/1");
        EXPECT_EQ(rs.Text(QStringLiteral("ATCUD")), *codigo ? QStringLiteral("RGX-1") : QString());
        EXPECT_FALSE(rs.IsNull(QStringLiteral("ATCUD")));
        EXPECT_TRUE(rs.Text(QStringLiteral("SAFT_Assinatura")).isEmpty());
    }
    auto s = servico(rc);
    EXPECT_EQ(kvtest::recusa(s->editar.GerarAssinaturaCC(77, 1, QString())), "Documento a assinar (CC) (T26 N. 77) não foi encontrado.");
}

// A current-account document whose line's VAT is not its rate's part of the line is refused
// before it is signed: nothing stays, its number is unused, and the next one starts the chain.
TEST_P(EditarDocAssinaturaTest, CurrentAccountDocumentWhoseVatIsNotItsRatesIsRefused)
{
    const qint32 rc = tipoSaft(26, QStringLiteral("RCX"), {{QStringLiteral("TipoDoc"), 1}});
    const Escrito e = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency(), nullptr, nullptr, Currency::fromText("0.40"));
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.mensagem, QStringLiteral("Os totais do documento não conferem: a linha 1: o IVA 0,40 não é 23% da base 9,60 (2,21). "
                                         "O documento não foi assinado."));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM CCorrente")), "0");
    EXPECT_EQ(numUltDoc(rc), 0);
    // A 23% line with no VAT is no exempt line.
    const Escrito semIva = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency(), nullptr, nullptr, Currency());
    EXPECT_FALSE(semIva.ok);
    EXPECT_EQ(semIva.mensagem, QStringLiteral("Os totais do documento não conferem: a linha 1: o IVA 0,00 não é 23% da base 10,00 (2,30). "
                                              "O documento não foi assinado."));
    const Escrito bom = escreveCC(rc, QDate(2024, 5, 2), Currency(10), Currency());
    ASSERT_TRUE(bom.ok) << bom.mensagem.toStdString();
    EXPECT_EQ(bom.numero, 1);
    EXPECT_TRUE(textoGuardadoCC(bom.id).endsWith(u';')); // no previous signature
}

// A signature that cannot be made takes the whole document back, its number included.
TEST_P(EditarDocAssinaturaTest, SignatureThatCannotBeMadeRollsTheDocumentBack)
{
    const qint32 tipo = tipoSaft(19);
    ASSERT_TRUE(escreve({tipo}).ok);
    kvtest::ChavesPrograma::codigoErrado();  // a key pair that is not the installation's
    const Escrito e = escreve({tipo});
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(e.mensagem, "ID de controlo da Chave privada é inválido.");
    EXPECT_EQ(e.resultado.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(e.resultado.texto(), e.mensagem);
    EXPECT_EQ(numUltDoc(tipo), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")), 1);
}

// The chain query cannot read the previous document: the same.
TEST_P(EditarDocAssinaturaTest, PreviousDocumentThatCannotBeReadRollsTheDocumentBack)
{
    const qint32 tipo = tipoSaft(27);
    ASSERT_TRUE(escreve({tipo}).ok);
    db::FaultInjection::failMatching(QStringLiteral("^SELECT (CAST\\()?SAFT_TxtNo"), &cn());
    const Escrito e = escreve({tipo});
    db::FaultInjection::clear();
    EXPECT_FALSE(e.ok);
    // The step that failed named to the operator, the engine's words kept apart for the log.
    EXPECT_EQ(e.resultado.tipo(), platform::Falha::Motor);
    EXPECT_EQ(e.resultado.texto(), QStringLiteral("Falha da base de dados (GERAR ASSINATURA)."));
    EXPECT_TRUE(e.resultado.textoMotor().contains(QStringLiteral("Injected fault"))) << e.resultado.textoMotor().toStdString();
    EXPECT_EQ(e.mensagem, e.resultado.paraRegisto());
    EXPECT_EQ(numUltDoc(tipo), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Documento WHERE IdTipoDoc = %1").arg(tipo)), 1);
    EXPECT_TRUE(escreve({tipo}).ok) << "the connection signs the next document";
}

// A failure at any statement of a signed write (numbering, header, lines, both chains, the
// checks) leaves nothing: no document, no number, no signature.
TEST_P(EditarDocAssinaturaTest, FailureAtAnyStatementOfASignedWriteLeavesNothing)
{
    const qint32 tipo = tipoSaft(24);
    ASSERT_TRUE(escreve({tipo, QDate(2024, 5, 2), Currency(1), 7}).ok);
    auto s = servico(tipo);
    kvtest::CadaFalha f(cn());
    f.tabelas = {"Documento", "LinhaDocumento", "TipoDocumento", "NumeraDoc", "DocumentoAFT"};
    f.so = &cn();
    // What a clean run repeated later writes differently: ids, its clock and so its signatures.
    f.ignoradas = {"IdDocumento", "IdLinhaDoc", "InsertDate", "SAFT_Assinatura", "SAFT_AFT_Ass"};
    // Each run verifies the series' previous document as the first one did (this process has
    // not signed it): no run is left uncounted.
    f.aquece = false;
    f.escrita = [&] { return escreve({tipo, QDate(2024, 5, 2), Currency(2), 7}, nullptr, s.get()).ok; };
    // Each run as after a start: the chain reads again what a failed run had verified.
    f.antesDeCada = [] { CadeiaSerie::esquece(); };
    EXPECT_GE(f.corre(), 12);

    const qint32 rc = tipoSaft(26, QStringLiteral("R"), {{QStringLiteral("TipoDoc"), 1}});
    ASSERT_TRUE(escreveCC(rc, QDate(2024, 5, 2), Currency(3), Currency()).ok);
    auto r = servico(rc);
    kvtest::CadaFalha g(cn());
    g.tabelas = {"CCorrente", "LinhaCCorrente", "TipoDocumento"};
    g.so = &cn();
    g.ignoradas = {"IdCC", "IdLinhaCC", "InsertDate", "SAFT_Assinatura"};
    g.aquece = false;
    g.escrita = [&] { return escreveCC(rc, QDate(2024, 5, 2), Currency(4), Currency(), nullptr, r.get()).ok; };
    g.antesDeCada = [] { CadeiaSerie::esquece(); };
    EXPECT_GE(g.corre(), 8);
}

// Two sale points finish documents of one type at the same time: numbering refuses the loser
// of each race, and every stored document chains to the stored signature of n - 1.
TEST_P(EditarDocAssinaturaTest, TwoSalePointsKeepTheChainUnbroken)
{
    const qint32 tipo = tipoSaft(19);
    const QString cs = connectionString();
    std::mutex m;
    std::vector<QString> falhas;
    std::atomic<int> gravados{0}, perdidos{0};
    std::atomic<bool> partida{false};
    auto posto = [&] {
        db::Connection c;
        if (!c.Open(cs)) {
            std::lock_guard<std::mutex> g(m);
            falhas.push_back(c.lastError());
            return;
        }
        while (!partida) std::this_thread::yield();
        // A count of documents, not a time span: a loaded machine only makes the run longer.
        for (int tentativa = 0; gravados < 12 && tentativa < 2000; ++tentativa) {
            const Escrito e = escreve({tipo, QDate(2024, 5, 2), Currency(1)}, &c);
            if (e.ok) ++gravados;
            else if (e.mensagem.startsWith(QStringLiteral("FALHA AO GERAR Nº SEQUÊNCIAL"))) ++perdidos;
            else {
                std::lock_guard<std::mutex> g(m);
                falhas.push_back(e.mensagem);
                return;
            }
        }
    };
    std::thread a(posto), b(posto);
    partida = true;
    a.join();
    b.join();
    for (const QString& f : falhas) ADD_FAILURE() << f.toStdString();
    ASSERT_GE(gravados.load(), 12);
    EXPECT_EQ(numUltDoc(tipo), gravados.load());
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    const db::Recordset rs = cn().OpenRecordset(QStringLiteral("SELECT IdDocumento, NumDocumento, SAFT_Assinatura FROM Documento "
                                                               "WHERE IdTipoDoc = %1 ORDER BY NumDocumento").arg(tipo));
    QString anterior;
    int n = 0;
    for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        ASSERT_EQ(r.Long(QStringLiteral("NumDocumento")), ++n) << "a gap in the stored numbers";
        const QString texto = textoGuardado(qint32(r.Long(QStringLiteral("IdDocumento"))));
        ASSERT_TRUE(texto.endsWith(u';' + anterior)) << "document " << n << " does not chain to n - 1";
        ASSERT_EQ(kvtest::valor(rsa.DescodificarAssinatura(r.Text(QStringLiteral("SAFT_Assinatura")))), rsa.GeraSHA1(texto)) << "document " << n;
        anterior = r.Text(QStringLiteral("SAFT_Assinatura"));
    }
    EXPECT_EQ(n, gravados.load());
    std::cout << "[          ] " << kvtest::engineName(engine()).toStdString() << ": " << n << " documents signed, "
              << perdidos.load() << " lost races\n";
}

KV_ON_BOTH_ENGINES(EditarDocAssinaturaTest);

} // namespace
