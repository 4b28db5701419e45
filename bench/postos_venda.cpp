// N sale points, each a process of its own with its own till, session and table, checking
// out ten-line accounts paid in cash on one PostgreSQL and one document series, N = 1, 2, 4,
// 8 (or the list given): sales per second of all together, p50 and p99 of one checkout (the
// whole save and the print to memory, the account's lines entered outside the timing). After
// each N the stored documents are checked: numbers 1..n, none twice, none missing, the
// counter at n, every signature verified against the text it signs (the previous document's
// signature inside), and each till's and session's totals equal to their movements.
// Beside it the floor: one number update, one RSA signature and one commit, alone, in turn.
// Each N also reports how many processors' worth of time the sale points and the server (its
// postmaster and every process it started: backends, writers, autovacuum) spent while they
// sold, each process's own time, and the processor time of one sale on them all: the count of
// the processors it may run on (the caller pins it and the server to the same ones) over that
// time is the most sales a second they can give, whatever the locks.
//   bench_postos_venda [seconds per N, default 5] [N list, default 1,2,4,8]
//   KRAVELO_BENCH_PG  connection string of an empty PostgreSQL database, as its owner
//                     (bench/postos_venda.sh starts a throw-away one)
//   KRAVELO_BENCH_PG_VENDA  the sale login the sale points sell as (bench::LigacaoVenda)
//   KRAVELO_BENCH_SERIE  documents already in the series before the first sale (default 0),
//                     numbered 1..n on earlier dates: a series of a shop open for years; the
//                     checks then start after them, from the last one's signature
//   KRAVELO_BENCH_SERIE_POR_POSTO=1  each sale point k sells on a document type and series of
//                     its own (FS1..FS8), as a shop with several sale points is set up: no
//                     sale waits on another's number; each series is checked on its own
#include "base/BaseDadosEmpresa.h"
#include "base/DefinicoesAssinatura.h"
#include "base/DialogService.h"
#include "base/ValoresPrograma.h"
#include "config/Cls2004Empresa.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "db/Connection.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "db/RotinasSQL.h"
#include "fiscal/CadeiaSerie.h"
#include "documents/Cls2004Numeracao.h"
#include "platform/TextFile.h"
#include "pos/ContaMesa.h"
#include "pos/FechoConta.h"
#include "pos/clsMesas.h"
#include "pos/clsSessao.h"
#include "print/RotinasImpressao.h"

#include "BaseBench.h"
#include "ChavesBench.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <sched.h>
#include <unistd.h>
#include <cstdio>
#include <memory>

namespace {

using Colunas = std::vector<std::pair<QString, QVariant>>;
constexpr int kPostos = 8;

class Dialogos : public base::DialogService {
public:
    QString ultima;
    void showError(const QString& m, long n, const QString& d) override { ultima = m + QStringLiteral(" (%1) ").arg(n) + d; }
    int showInfo(const QString& m, int, const QString&, int, int) override { ultima = m; return OK; }
    int msgBox(const QString& m, int, const QString&) override { ultima = m; return OK; }
};
Dialogos g_dialogos;

int casasVendas() { return DV2004RotinasBase::NumeroCasasDecimais(config::configBase().VendasFormato); }

// The company: one validated FS type posting stock and a current account settled with the
// till, the final consumer, cash, ten products; per sale point k a till CXk with its open
// session and a table Bk.
struct Empresa {
    QString erro;
    qint32 cliente = 0, numerario = 0;
    qint32 tipos[kPostos + 1] = {}; // the document type sale point k sells on
    const bool porPosto = qEnvironmentVariableIntValue("KRAVELO_BENCH_SERIE_POR_POSTO") != 0;
    int series() const { return porPosto ? kPostos : 1; }
    qint32 tipoDe(int k) const { return tipos[porPosto ? k : 1]; }
    QString codigo(int k) const { return porPosto ? QStringLiteral("FS%1").arg(k) : QStringLiteral("FS"); }
    qint32 caixas[kPostos + 1] = {}, sessoes[kPostos + 1] = {};

    qint32 insere(db::Connection& cn, const QString& t, const QString& chave, const Colunas& v)
    {
        if (cn.Insert(t, v) != 1) erro = t + QStringLiteral(": ") + cn.lastError();
        return qint32(cn.LastIdentity(t, chave));
    }
    long long serie = qEnvironmentVariableIntValue("KRAVELO_BENCH_SERIE");
    bool criar(const QString& cs)
    {
        db::Connection cn;
        if (!cn.Open(cs)) {
            erro = cn.lastError();
            return false;
        }
        if (!bench::CriaEstrutura(cn, false, &erro)) return false;
        cn.Execute(QStringLiteral("INSERT INTO ConfigBase (IdConf, ControloData) VALUES (1, '')"));
        for (const char* t : {"23", "13", "6", "0"})
            cn.Execute(QStringLiteral("INSERT INTO TipoIva (CodTipoIva, PercTipoIva) VALUES ('T%1', %1)").arg(QString::fromLatin1(t)));
        for (int k = 1; k <= series(); ++k) {
            const QString cod = codigo(k);
            const qint32 tipo = tipos[k] = insere(cn, QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                          {{QStringLiteral("CodTipoDoc"), cod}, {QStringLiteral("DesTipoDoc"), cod}, {QStringLiteral("TipoDoc"), 0},
                           {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 19}, {QStringLiteral("SerieTipoDoc"), cod},
                           {QStringLiteral("ATSerieTipoDoc"), QStringLiteral("AAJFJ4V%1").arg(k)}, {QStringLiteral("StSerieTipoDoc"), 1},
                           {QStringLiteral("TodosUsamDoc"), 1}, {QStringLiteral("NumUltDoc"), 0}, {QStringLiteral("NDigNumDoc"), 6},
                           {QStringLiteral("IdTipoLinhaCC"), QStringLiteral("0")}, {QStringLiteral("MovStockDoc"), 1},
                           {QStringLiteral("TipoMovDoc"), 1}, {QStringLiteral("TipoStockDoc"), 0}, {QStringLiteral("ActQuantDoc"), 1},
                           {QStringLiteral("ActValorDoc"), 1}, {QStringLiteral("ActExiDoc"), 1},
                           {QStringLiteral("TipoCCDoc"), 3}, {QStringLiteral("FazMovTesDoc"), 1}});
            Cls2004Numeracao t;
            t.setAdoNum(&cn);
            if (const platform::Resultado r = t.CarregaDocumento(tipo, QString()); !r) erro = r.texto();
            cn.Execute(QStringLiteral("UPDATE TipoDocumento SET ChaveTipoDoc = '%1' WHERE IdTipoDoc = %2").arg(t.SerieChaveGerada()).arg(tipo));
            if (serie > 0) {
                // 200 a day up to the day before the sessions'; their signatures are not checked.
                if (cn.Execute(QStringLiteral("INSERT INTO Documento (IdTipoDoc, NumDocumento, TxtNumDocumento, DataEmiDocumento, Facturado, TotDoc, "
                                              "SAFT_TxtNo, SAFT_Assinatura) SELECT ?, g, ? || ' ' || g, "
                                              "to_char(DATE '2024-05-01' - CAST((? - g) / 200 AS INTEGER), 'YYYY-MM-DD'), 1, 1, ? || ' ' || ? || '/' || g, "
                                              "md5(CAST(g AS TEXT)) FROM generate_series(1, CAST(? AS INTEGER)) AS g"),
                               {tipo, cod, serie, cod, cod, serie})
                    != serie)
                    erro = QStringLiteral("series: ") + cn.lastError();
                cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = ? WHERE IdTipoDoc = ?"), {serie, tipo});
            }
        }
        if (serie > 0) cn.Execute(QStringLiteral("ANALYZE Documento"));
        // The floor's own counter row.
        insere(cn, QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
               {{QStringLiteral("CodTipoDoc"), QStringLiteral("ZZ")}, {QStringLiteral("DesTipoDoc"), QStringLiteral("ZZ")}, {QStringLiteral("NumUltDoc"), 0}});
        cliente = insere(cn, QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                         {{QStringLiteral("CodEntidade"), QStringLiteral("CF")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Consumidor final")},
                          {QStringLiteral("NCtrEntidade"), QStringLiteral("999999990")}, {QStringLiteral("ActivaEntidade"), 1}});
        numerario = insere(cn, QStringLiteral("TipoPagamento"), QStringLiteral("IdTipoPagamento"),
                           {{QStringLiteral("CodTipoPagamento"), QStringLiteral("NUM")}, {QStringLiteral("DescTipoPagamento"), QStringLiteral("Numerário")},
                            {QStringLiteral("NumerarioMov"), 1}});
        for (int k = 1; k <= kPostos; ++k) {
            caixas[k] = insere(cn, QStringLiteral("Contabanco"), QStringLiteral("IdContaB"), {{QStringLiteral("CodContaB"), QStringLiteral("CX%1").arg(k)}});
            sessoes[k] = insere(cn, QStringLiteral("Sessao"), QStringLiteral("IdSessao"),
                                {{QStringLiteral("IdCaixaSessao"), caixas[k]}, {QStringLiteral("StatusSessao"), 0},
                                 {QStringLiteral("DtIniSessao"), QStringLiteral("2024-05-02")}, {QStringLiteral("DebitoSessao"), 0},
                                 {QStringLiteral("CreditoSessao"), 0}, {QStringLiteral("FechoSessao"), 0}});
            insere(cn, QStringLiteral("Mesa"), QStringLiteral("IdMesa"), {{QStringLiteral("CodMesa"), QStringLiteral("B%1").arg(k)}});
        }
        const char* taxas[] = {"23", "13", "6", "23", "13", "23", "6", "23", "13", "6"};
        for (int i = 0; i < 10; ++i)
            insere(cn, QStringLiteral("Produto"), QStringLiteral("IdProduto"),
                   {{QStringLiteral("RefProduto"), QStringLiteral("P%1").arg(i)}, {QStringLiteral("DescProduto"), QStringLiteral("Produto %1").arg(i)},
                    {QStringLiteral("TIvaProduto"), QString::fromLatin1(taxas[i])}, {QStringLiteral("ActivoProduto"), 1},
                    {QStringLiteral("ControlaStock"), 1}, {QStringLiteral("StockNegativo"), 1}, {QStringLiteral("QtStockProduto"), 100000000}});
        // The company's register of issued numbers, as its owner makes it: every signed sale is
        // added to it after its commit. Not with earlier documents: theirs are not signatures,
        // and the first sale would check each one the database holds past the register.
        if (serie == 0)
            if (const platform::Resultado r = CadeiaSerie::preparaRegistoEmpresa(cn); !r && erro.isEmpty()) erro = r.texto();
        return erro.isEmpty();
    }
    // The ids are read back by the sale points' processes.
    bool ler(db::Connection& cn)
    {
        for (int k = 1; k <= series(); ++k)
            tipos[k] = cn.Scalar(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = ?"), {codigo(k)}).toInt();
        cliente = cn.Scalar(QStringLiteral("SELECT IdEntidade FROM Cliente WHERE CodEntidade = 'CF'")).toInt();
        numerario = cn.Scalar(QStringLiteral("SELECT IdTipoPagamento FROM TipoPagamento WHERE CodTipoPagamento = 'NUM'")).toInt();
        for (int k = 1; k <= kPostos; ++k) {
            caixas[k] = cn.Scalar(QStringLiteral("SELECT IdContaB FROM Contabanco WHERE CodContaB = ?"), {QStringLiteral("CX%1").arg(k)}).toInt();
            sessoes[k] = cn.Scalar(QStringLiteral("SELECT IdSessao FROM Sessao WHERE IdCaixaSessao = ?"), {caixas[k]}).toInt();
        }
        return tipos[1] > 0 && tipoDe(kPostos) > 0 && cliente > 0 && caixas[kPostos] > 0 && sessoes[kPostos] > 0;
    }
};

// One sale point: its till, session and table.
struct Posto {
    db::Connection cn;
    clsPostoVenda posto;
    clsSessao sessao;
    clsMesas mesas;
    clsVunkeCfg cfg;
    FechoConta fecho;
    QString conta, impresso;
    Currency mostrado;

    bool abre(const QString& cs, const Empresa& e, int k)
    {
        if (!cn.Open(cs)) return false;
        conta = QStringLiteral("B%1").arg(k);
        posto.setEntidadeCodigo(QStringLiteral("CF"));
        posto.setEntidadeID(e.cliente);
        posto.setCaixaID(e.caixas[k]);
        posto.setArmazemID(1);
        posto.setTipoDocID(0, e.tipoDe(k));
        posto.setPagamentoID(0, e.numerario);
        posto.setPagamentoCod(0, QStringLiteral("NUM"));
        posto.setPagamentoDesc(0, QStringLiteral("Numerário"));
        sessao.SessaoData = QDate(2024, 5, 2);
        sessao.SessaoPrincipalID = e.sessoes[k];
        clsMesas::Registo registo;
        registo.codigo = registo.nome = conta;
        registo.grupo = QStringLiteral("Sala");
        mesas.RegistaMesa(registo);
        mesas.setIndiceActual(1);
        fecho.mAdoPosto = &cn;
        fecho.posto = &posto;
        fecho.sessao = &sessao;
        fecho.mesas = &mesas;
        fecho.cfg = &cfg;
        fecho.venda.mAdoPosto = &cn;
        fecho.venda.posto = &posto;
        fecho.venda.sessao = &sessao;
        fecho.lerTotal = [this] { return mostrado; };
        fecho.imprime = [this](const Cls2004Numeracao& t, const QString& filtro, const QString&, const QString&, const QString&, bool) {
            impresso.clear();
            QVariantList valores;
            const QString sql = Brel2004Rotinas::ConsultaDocumentosDOS(t, filtro, valores, cn.engine());
            for (db::Recordset rs = cn.Query(sql, valores); !rs.Eof(); rs.MoveNext())
                for (int i = 0; i < rs.FieldCount(); ++i) impresso += rs.Text(i);
            return !impresso.isEmpty();
        };
        // That read sent as the sale's unit is stored, as the text driver's is.
        fecho.adiantaImpressao = [this](const Cls2004Numeracao& t, const QString& filtro, const QString&) {
            QVariantList valores;
            const QString sql = Brel2004Rotinas::ConsultaDocumentosDOS(t, filtro, valores, cn.engine());
            cn.enviaSemEsperar(sql, valores);
        };
        return fecho.CarregaClientePosto();
    }
    // The account's ten lines (2 x 1.25), every column the sale screen gives a line, in one
    // unit and one batch, as the independent client enters its own: the sales a second are of
    // checkouts, not of keys. Then the total the screen shows.
    bool encheConta()
    {
        static const int taxas[] = {23, 13, 6, 23, 13, 23, 6, 23, 13, 6};
        static const QString sql = QStringLiteral(
            "INSERT INTO MesaPedidoLinha (CodMesa, RefArtLinPM, QtArtLinPM, PvpArtLinPM, DE1LinPM, DE2LinPM, PvpLinPM, DescLinPM, ObsLinPM, "
            "L1ImpLinPM, L2ImpLinPM, StatusLinPM, StContaLinPM, OrigemLinPM, OkLinPM, MsgLinPM, TxIvaLinPM, UseLiqLinPM, IdLote, CodIIvaPM, IdDoc, "
            "IdLinha, Registo, ControloUser, ControloData) VALUES (?, ?, 2, 1.25, 0, 0, 1.25, ?, '', 0, 0, -1, 0, 0, 0, 0, ?, 0, 0, '', 0, 0, ?, "
            "'BENCH', ?)");
        const QString hora = QTime::currentTime().toString(QStringLiteral("HH:mm")), hoje = QDate::currentDate().toString(Qt::ISODate);
        db::Transaccao t(cn);
        db::Lote lote;
        for (int i = 0; i < 10; ++i) {
            const QString ref = QStringLiteral("P%1").arg(i);
            lote.junta(sql, {conta, ref, ref, taxas[i], hora, hoje}, [](long long n, const db::Recordset&) { return n == 1 ? QString() : QStringLiteral("linha"); });
        }
        if (!lote.envia(cn).isEmpty() || !t.Commit()) return false;
        mostrado = ContaMesa::TotaisConta(cn, conta, casasVendas()).total;
        return true;
    }
};

// The sale point's process: sells from the start instant for the given milliseconds, then
// writes one checkout a line to its file, its time (ms) and the instant it ended (ms since the
// epoch); a refused checkout is a line "ERRO ...".
int processoPosto(const QString& cs, int k, qint64 inicio, qint64 duracao, const QString& saida)
{
    Empresa e;
    Posto p;
    QFile f(saida);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 2;
    {
        db::Connection cn;
        if (!cn.Open(cs) || !e.ler(cn) || !p.abre(cs, e, k)) {
            f.write("ERRO abrir " + p.cn.lastError().toUtf8() + '\n');
            return 1;
        }
    }
    p.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ?"), {p.conta});
    if (!p.encheConta()) {
        f.write("ERRO conta " + p.cn.lastError().toUtf8() + '\n');
        return 1;
    }
    while (QDateTime::currentMSecsSinceEpoch() < inicio) QThread::usleep(200);
    QByteArray linhas;
    QElapsedTimer relogio;
    while (QDateTime::currentMSecsSinceEpoch() < inicio + duracao) {
        g_dialogos.ultima.clear();
        relogio.start();
        const bool ok = p.fecho.FecharConta(false, false, QString(), false, Currency(-1));
        const qint64 ns = relogio.nsecsElapsed();
        if (!ok) {
            linhas += "ERRO " + g_dialogos.ultima.simplified().toUtf8() + '\n';
            p.cn.Execute(QStringLiteral("DELETE FROM MesaPedidoLinha WHERE CodMesa = ?"), {p.conta});
        } else {
            linhas += QByteArray::number(double(ns) / 1e6, 'f', 3) + ' ' + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '\n';
        }
        if (!p.encheConta()) {
            linhas += "ERRO conta " + p.cn.lastError().toUtf8() + '\n';
            break;
        }
    }
    f.write(linhas);
    return 0;
}

// Signature check of one stored text against the public key of the run.
struct Verificador {
    EVP_PKEY* chave = nullptr;
    explicit Verificador(const QString& pem)
    {
        QFile f(pem);
        if (!f.open(QIODevice::ReadOnly)) return;
        const QByteArray b = f.readAll();
        BIO* bio = BIO_new_mem_buf(b.constData(), int(b.size()));
        chave = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
    }
    ~Verificador() { EVP_PKEY_free(chave); }
    bool verifica(const QString& texto, const QString& assinatura) const
    {
        if (!chave) return false;
        const QByteArray d = platform::TextFile::encode(texto), s = QByteArray::fromBase64(assinatura.toLatin1());
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        const bool ok = EVP_DigestVerifyInit(c, nullptr, EVP_sha1(), nullptr, chave) == 1
                        && EVP_DigestVerify(c, reinterpret_cast<const unsigned char*>(s.constData()), size_t(s.size()),
                                            reinterpret_cast<const unsigned char*>(d.constData()), size_t(d.size()))
                               == 1;
        EVP_MD_CTX_free(c);
        return ok;
    }
};

// Numbers 1..n once each, the counter at n and the chain of one series.
void verificaSerie(db::Connection& cn, const Empresa& e, qint32 tipo, const Verificador& v, long long& documentos, QStringList& erros)
{
    const long long ultimo = cn.Scalar(QStringLiteral("SELECT NumUltDoc FROM TipoDocumento WHERE IdTipoDoc = ?"), {tipo}).toLongLong();
    db::Recordset rs = cn.Query(QStringLiteral("SELECT NumDocumento, DataEmiDocumento, InsertDate, SAFT_TxtNo, TotDoc, SAFT_Assinatura, Facturado "
                                               "FROM Documento WHERE IdTipoDoc = ? AND NumDocumento > ? ORDER BY NumDocumento, IdDocumento"),
                                {tipo, e.serie});
    long long esperado = e.serie + 1;
    QString anterior = e.serie > 0 ? cn.Scalar(QStringLiteral("SELECT SAFT_Assinatura FROM Documento WHERE IdTipoDoc = ? AND NumDocumento = ?"),
                                               {tipo, e.serie}).toString().trimmed()
                                   : QString();
    for (; !rs.Eof(); rs.MoveNext(), ++esperado) {
        const long long n = rs.Long(QStringLiteral("NumDocumento"));
        if (n != esperado) {
            erros << QStringLiteral("number %1 where %2 was expected").arg(n).arg(esperado);
            break;
        }
        const QString assinatura = rs.Text(QStringLiteral("SAFT_Assinatura")).trimmed();
        const QString texto = QStringList{rs.Text(QStringLiteral("DataEmiDocumento")).trimmed(),
                                          rs.Date(QStringLiteral("InsertDate")).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                                          rs.Text(QStringLiteral("SAFT_TxtNo")).trimmed(),
                                          QString::number(rs.Cur(QStringLiteral("TotDoc")).toDouble(), 'f', 2), anterior}
                                  .join(u';');
        if (rs.Long(QStringLiteral("Facturado")) != 1 || !v.verifica(texto, assinatura)) {
            erros << QStringLiteral("document %1: the signature does not verify").arg(n);
            break;
        }
        anterior = assinatura;
    }
    const long long feitos = esperado - 1 - e.serie;
    documentos += feitos;
    if (ultimo != e.serie + feitos) erros << QStringLiteral("counter %1, documents %2").arg(ultimo).arg(feitos);
}

// Every series, the tills' and sessions' totals.
QString verificaGuardado(db::Connection& cn, const Empresa& e, const Verificador& v, long long& documentos)
{
    QStringList erros;
    documentos = 0;
    for (int k = 1; k <= e.series(); ++k) verificaSerie(cn, e, e.tipos[k], v, documentos, erros);
    for (int k = 1; k <= kPostos; ++k) {
        const QString caixa = cn.Scalar(QStringLiteral("SELECT AcumDebContaB FROM Contabanco WHERE IdContaB = ?"), {e.caixas[k]}).toString();
        const QString sessao = cn.Scalar(QStringLiteral("SELECT DebitoSessao FROM Sessao WHERE IdSessao = ?"), {e.sessoes[k]}).toString();
        const QString movs = cn.Scalar(QStringLiteral("SELECT COALESCE(SUM(DebMovConta), 0) FROM MovimentoContaB WHERE IdSessao = ?"), {e.sessoes[k]}).toString();
        const auto v2 = [](const QString& s) { return DV2004RotinasBase::TextoParaMoeda(s); };
        if (v2(caixa) != v2(movs) || v2(sessao) != v2(movs))
            erros << QStringLiteral("till %1: %2, session %3, movements %4").arg(k).arg(caixa, sessao, movs);
    }
    return erros.join(QStringLiteral("; "));
}

// One number update, one RSA signature, one signature write and the commit, in turn.
double chao(const QString& cs, int vezes)
{
    db::Connection cn;
    if (!cn.Open(cs)) return -1;
    const qint32 tipo = cn.Scalar(QStringLiteral("SELECT IdTipoDoc FROM TipoDocumento WHERE CodTipoDoc = 'ZZ'")).toInt();
    clsRSACrypto rsa = DefinicoesAssinatura::Assinante();
    QElapsedTimer t;
    t.start();
    for (int i = 1; i <= vezes; ++i) {
        db::Transaccao tr(cn);
        cn.Execute(QStringLiteral("UPDATE TipoDocumento SET NumUltDoc = NumUltDoc + 1 WHERE IdTipoDoc = ?"), {tipo});
        const platform::ResultadoDe<QString> assinada = rsa.AssinaturaRSA(QStringLiteral("2024-05-02;2024-05-02T10:11:12;ZZ ZZ/%1;25.00;").arg(i));
        if (!assinada) return -1;
        const QString& sig = *assinada;
        // A signature once written never changes: each one is a new row.
        if (cn.Insert(QStringLiteral("Documento"), {{QStringLiteral("IdTipoDoc"), tipo}, {QStringLiteral("NumDocumento"), i},
                                                    {QStringLiteral("SAFT_Assinatura"), sig}}) != 1
            || !tr.Commit())
            return -1;
    }
    return double(t.nsecsElapsed()) / 1e6 / vezes;
}

double percentil(std::vector<double> v, double p)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The processor time, in seconds, that the given processes and the database server spent,
// each process counted as its own (never a core's share, so no other user's work is in it):
// the sale points, and the server's postmaster with every process it started (a finished
// one's time is in the postmaster's children's time once it is reaped). Also the count of the
// processors this process may run on.
double cpuProcesso(qint64 pid, bool filhos = false)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> c = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (c.size() < 15) return 0;
    // From the state on: utime is the 12th, stime the 13th, cutime and cstime the 14th and 15th.
    double t = c[11].toDouble() + c[12].toDouble();
    if (filhos) t += c[13].toDouble() + c[14].toDouble();
    return t / double(sysconf(_SC_CLK_TCK));
}

qint64 paiDe(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> c = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return c.size() > 1 ? c[1].toLongLong() : 0;
}

double gastoProcessos(const std::vector<qint64>& postos, qint64 postmaster, int& processadores)
{
    cpu_set_t permitidos;
    CPU_ZERO(&permitidos);
    sched_getaffinity(0, sizeof permitidos, &permitidos);
    processadores = CPU_COUNT(&permitidos);
    double t = 0;
    for (qint64 p : postos) t += cpuProcesso(p);
    if (postmaster > 0) {
        t += cpuProcesso(postmaster, true);
        const QDir proc(QStringLiteral("/proc"));
        for (const QString& n : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numero = false;
            const qint64 pid = n.toLongLong(&numero);
            if (numero && paiDe(pid) == postmaster) t += cpuProcesso(pid);
        }
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    base::installDialogs(&g_dialogos);
    config::empresa().MoedaBase = 2;
    config::configBase().VendasFormato = config::configBase().VendasEuros = QStringLiteral("#,##0.00");
    const QStringList args = app.arguments();
    const QString cs = qEnvironmentVariable("KRAVELO_BENCH_PG");
    if (args.size() >= 7 && args[1] == u"--posto") {
        // A sale point: --posto k start duration output folder
        DV2004RotinasBase::Valores().PastaPrograma = args[6];
        return processoPosto(cs, args[2].toInt(), args[3].toLongLong(), args[4].toLongLong(), args[5]);
    }
    if (cs.isEmpty()) {
        std::fprintf(stderr, "KRAVELO_BENCH_PG is not set (bench/postos_venda.sh starts a PostgreSQL)\n");
        return 1;
    }
    const double segundos = args.size() > 1 ? args[1].toDouble() : 5.0;
    QList<int> ns{1, 2, 4, 8};
    if (args.size() > 2) {
        ns.clear();
        for (const QString& s : args[2].split(u',')) ns << std::clamp(s.toInt(), 1, kPostos);
    }
    QTemporaryDir tmp;
    qputenv("KRAVELO_SETTINGS_DIR", (tmp.path() + QStringLiteral("/settings")).toLocal8Bit());
    if (!bench::chaves(tmp.path())) {
        std::fprintf(stderr, "no key pair: the openssl command is needed\n");
        return 1;
    }
    Empresa e;
    if (!e.criar(cs)) {
        std::fprintf(stderr, "%s\n", qPrintable(e.erro));
        return 1;
    }
    // The sale points sell as a till's login (their processes read KRAVELO_BENCH_PG); the
    // checks and the floor as the owner.
    {
        db::Connection dono;
        QString erro;
        const QString venda = dono.Open(cs) ? bench::LigacaoVenda(dono, cs, &erro) : QString();
        if (venda.isEmpty()) {
            std::fprintf(stderr, "the sale login: %s%s\n", qPrintable(erro), qPrintable(dono.lastError()));
            return 1;
        }
        qputenv("KRAVELO_BENCH_PG", venda.toUtf8());
    }
    const Verificador verificador(tmp.path() + QStringLiteral("/mykeyPU.pem"));
    db::Connection cn;
    if (!cn.Open(cs)) return 1;
    // The server's postmaster: the parent of this connection's server process.
    qint64 postmaster = 0;
    if (const db::Recordset rs = cn.Query(QStringLiteral("SELECT pg_backend_pid()")); !rs.isEmpty()) postmaster = paiDe(rs.Value(0).toLongLong());
    const double floorMs = chao(cs, bench::Tamanho(300, 5));
    std::printf("floor (number update + RSA signature + signature write + commit, one sale point): %.3f ms = at most %.0f sales/s\n\n",
                floorMs, 1000.0 / floorMs);
    std::printf("%-12s %10s %8s %9s %9s %9s %8s %11s %14s %13s  %s\n", "sale points", "sales/s", "x one", "p50 (ms)", "p99 (ms)", "max (ms)", "refused",
                "processors", "cpu/sale (ms)", "most sales/s", "numbering and chain");
    double umPosto = 0;
    bool falhou = false;
    const int retencao = qEnvironmentVariableIntValue("KRAVELO_BENCH_RETEM");
    for (int n : ns) {
        const qint64 inicio = QDateTime::currentMSecsSinceEpoch() + 2000 + 300 * n;
        const qint64 duracao = qint64(segundos * 1000);
        std::vector<std::unique_ptr<QProcess>> procs;
        for (int k = 1; k <= n; ++k) {
            // Each sale point in a folder of its own, as every till has: its record of the
            // numbers it issued and saw is its own (one folder takes one running program).
            const QString pasta = tmp.path() + QStringLiteral("/pasta%1").arg(k);
            QDir().mkpath(pasta);
            for (const QString& chave : {QStringLiteral("mykeyEnc.pem"), QStringLiteral("mykeyPU.pem")})
                if (!QFile::exists(pasta + u'/' + chave)) QFile::copy(tmp.path() + u'/' + chave, pasta + u'/' + chave);
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--posto"), QString::number(k), QString::number(inicio), QString::number(duracao),
                      tmp.path() + QStringLiteral("/posto%1.txt").arg(k), pasta});
            procs.push_back(std::move(p));
        }
        // The processor time the sale points and the server spend while they sell (they start
        // at inicio together).
        int processadores = 0;
        std::vector<qint64> pids;
        for (const auto& p : procs) pids.push_back(p->processId());
        const qint64 espera = inicio - QDateTime::currentMSecsSinceEpoch();
        if (espera > 0) QThread::msleep(quint64(espera));
        const double antes = gastoProcessos(pids, postmaster, processadores);
        qint64 fimRetencao = 0;
        if (retencao > 0 && duracao > 1000 + retencao) {
            // A till's unit that took the series' number and then waited (a customer's card,
            // a slow printer): its row held once, a second into the run, then let go.
            QThread::msleep(1000);
            db::Connection retem;
            if (retem.Open(qEnvironmentVariable("KRAVELO_BENCH_PG"))) {
                db::Transaccao t(retem);
                retem.Scalar(QStringLiteral("SELECT kv_tipo_reserva(?)"), {e.tipoDe(1)});
                QThread::msleep(quint64(retencao));
            }
            fimRetencao = QDateTime::currentMSecsSinceEpoch();
            const qint64 resto = inicio + duracao - fimRetencao;
            if (resto > 0) QThread::msleep(quint64(resto));
        } else {
            QThread::msleep(quint64(duracao));
        }
        const double gasto = gastoProcessos(pids, postmaster, processadores) - antes;
        std::vector<double> tempos;
        // Sales ended in the first second (before the hold) and from a second after it on.
        long long antesRetencao = 0, depoisRetencao = 0;
        int recusadas = 0;
        QString primeiraRecusa;
        for (int k = 1; k <= n; ++k) {
            procs[size_t(k - 1)]->waitForFinished(int(duracao) + 120000);
            QFile f(tmp.path() + QStringLiteral("/posto%1.txt").arg(k));
            if (!f.open(QIODevice::ReadOnly)) continue;
            for (const QByteArray& l : f.readAll().split('\n')) {
                if (l.isEmpty()) continue;
                if (l.startsWith("ERRO")) {
                    ++recusadas;
                    if (primeiraRecusa.isEmpty()) primeiraRecusa = QString::fromUtf8(l);
                } else {
                    const QList<QByteArray> c = l.split(' ');
                    tempos.push_back(c[0].toDouble());
                    const qint64 fim = c.size() > 1 ? c[1].toLongLong() : 0;
                    if (fim < inicio + 1000) ++antesRetencao;
                    else if (fimRetencao > 0 && fim >= fimRetencao + 1000) ++depoisRetencao;
                }
            }
        }
        long long documentos = 0;
        const QString erro = verificaGuardado(cn, e, verificador, documentos);
        const double porSegundo = double(tempos.size()) / segundos;
        if (n == 1) umPosto = porSegundo;
        const double cpuVenda = tempos.empty() ? 0 : gasto * 1000.0 / double(tempos.size());
        std::printf("%-12d %10.1f %8s %9.2f %9.2f %9.2f %8d %11.2f %14.2f %13.0f  %s\n", n, porSegundo,
                    umPosto > 0 ? qPrintable(QString::number(porSegundo / umPosto, 'f', 2)) : "-", percentil(tempos, 0.5),
                    percentil(tempos, 0.99), tempos.empty() ? 0.0 : *std::max_element(tempos.begin(), tempos.end()), recusadas,
                    gasto / segundos, cpuVenda, cpuVenda > 0 ? processadores * 1000.0 / cpuVenda : 0.0,
                    erro.isEmpty() ? qPrintable(QStringLiteral("ok (%1 documents)").arg(documentos)) : qPrintable(erro));
        if (!primeiraRecusa.isEmpty()) std::printf("  first refusal: %s\n", qPrintable(primeiraRecusa));
        if (fimRetencao > 0) {
            const double depois = double(inicio + duracao - fimRetencao - 1000) / 1000.0;
            std::printf("  series' row held %d ms by a till a second in: %.1f sales/s before it, %.1f sales/s from a second after it\n", retencao,
                        double(antesRetencao), depois > 0 ? double(depoisRetencao) / depois : 0.0);
        }
        std::fflush(stdout);
        if (!erro.isEmpty() || tempos.empty()) falhou = true;
    }
    return falhou ? 1 : 0;
}
