#include "ServidorLocal.h"
#include "db/Connection.h"
#include "db/Recordset.h"
#include "exchange/posto/CanalFTP.h"
#include "exchange/posto/ClsCfgPosto.h"
#include "exchange/posto/ClsEnvioPosto.h"
#include "exchange/posto/ClsExportPosto.h"
#include "exchange/posto/cls2004FTP.h"
#include "platform/TextFile.h"
#include "support/DbTest.h"
#include "support/Feito.h"
#include "support/Falhas.h"
#include "support/LeitorExterno.h"
#include "config/ConfigBase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <set>
#include <sqlite3.h>
#include <thread>
#include <zip.h>

using kvtest::DbTest;

namespace {

// A remote station with documents to send, its settings, the FTP settings file and a
// loopback FTP site served from a folder holding "/REM/OUT".
class ExportPostoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        createCompanyDatabase();
        exec(QStringLiteral("INSERT INTO Posto (CodPosto, TipoPosto, ActivoPosto, LastNumPosto) VALUES ('P01', 0, 1, 0)"));
        tipo_ = id(QStringLiteral("TipoDocumento"), QStringLiteral("IdTipoDoc"),
                   {{QStringLiteral("CodTipoDoc"), QStringLiteral("FS")}, {QStringLiteral("DestTipoDoc"), 1}, {QStringLiteral("SAFTTipoDoc"), 4}});
        cliente_ = id(QStringLiteral("Cliente"), QStringLiteral("IdEntidade"),
                      {{QStringLiteral("CodEntidade"), QStringLiteral("ANA1")}, {QStringLiteral("NomeEntidade"), QStringLiteral("Ana")}});
        // Two closed documents to send; one open, one after the limit and one sent before stay.
        enviar_ = {documento(1, QStringLiteral("2024-05-01")), documento(2, QStringLiteral("2024-05-02"))};
        ficam_ = {documento(0, QStringLiteral("2024-05-02")), documento(1, QStringLiteral("2024-05-09")), documento(1, QStringLiteral("2024-04-30"), 1)};
        solto_ = id(QStringLiteral("MovimentoContaB"), QStringLiteral("IdMovBanco"),
                    {{QStringLiteral("IdMovCC"), 0}, {QStringLiteral("ControloData"), QStringLiteral("2024-05-01")}});
        ASSERT_TRUE(QDir().mkpath(pasta_.path() + QStringLiteral("/tmp")) && QDir().mkpath(pasta_.path() + QStringLiteral("/out")));
        cfg_.Posto = QStringLiteral("P01");
        cfg_.DirTemp = pasta_.path() + QStringLiteral("/tmp");
        cfg_.DirFilesOUT = pasta_.path() + QStringLiteral("/out");
        postoDV(QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)}\n"));
    }
    void postoDV(const QString& conteudo)
    {
        QFile f(pasta_.path() + QStringLiteral("/PostoDV.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo.toUtf8());
    }

    qint32 id(const QString& t, const QString& chave, const std::vector<std::pair<QString, QVariant>>& v)
    {
        return qint32(cn().InsertIdentity(t, chave, v));
    }
    qint32 documento(int facturado, const QString& data, int exportado = 0)
    {
        const qint32 d = id(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                            {{QStringLiteral("IdTipoDoc"), tipo_}, {QStringLiteral("IdEntidade"), cliente_}, {QStringLiteral("Facturado"), facturado},
                             {QStringLiteral("DataEmiDocumento"), data}, {QStringLiteral("ExportDoc"), exportado},
                             {QStringLiteral("SAFT_TxtNo"), QStringLiteral("FS A/%1").arg(++numero_)}});
        cn().Insert(QStringLiteral("LinhaDocumento"), {{QStringLiteral("IdDocumento"), d}, {QStringLiteral("DesProduto"), QStringLiteral("Café")}});
        return d;
    }
    // The FTP settings file of a site on port, with that password.
    QString certificado(int porta, const QString& senha)
    {
        cls2004FTP c;
        c.FTPServer = QStringLiteral("127.0.0.1:%1").arg(porta);
        c.FTPUser = QStringLiteral("posto");
        c.FTPPwd = senha;
        c.FTPDir = QStringLiteral("/REM");
        c.SemTLS = true; // the test's site has no TLS
        const QString f = pasta_.path() + QStringLiteral("/PR_FTP.FTP");
        EXPECT_TRUE(kvtest::feito(c.SaveCertificadoFTP(f)));
        return f;
    }
    // Whether a file was made; the run's answer in exportado_.
    bool exporta(ClsExportPosto& e)
    {
        e.AdoCn = &cn();
        e.Pasta = pasta_.path();
        e.ClearDocs();
        EXPECT_TRUE(kvtest::feito(e.AddDocumento(QStringLiteral("FS"))));
        exportado_ = e.ExecutaExportacao(QStringLiteral("P01"), QDate(2024, 5, 2), cfg_.DirTemp, cfg_.DirFilesOUT);
        return exportado_ && *exportado_;
    }
    std::string porque() const { return exportado_.resultado().paraRegisto().toStdString(); }
    platform::ResultadoDe<bool> exportado_{false};
    // One upload run against a site: whether it sent files, the failure's text in msg (and
    // whole in falha).
    bool envia(int porta, const QString& senha, QString& msg, QStringList* log = nullptr, QStringList* erros = nullptr,
               platform::Resultado* falha = nullptr)
    {
        CanalFTP canal;
        canal.TempoLimite = 2;
        canal.TempoLigacao = 5;
        ClsEnvioPosto env;
        env.AdoCn = &cn();
        env.CanaFTP = &canal;
        if (log) env.OnExecute = [log](const QString& t) { *log << t; };
        if (erros) env.OnErro = [erros](const QString& t) { *erros << t; };
        platform::Resultado r = env.IniciarFTP(certificado(porta, senha));
        int enviados = 0;
        if (r) {
            const platform::ResultadoDe<int> n = env.EnviarFicheiros(cfg_);
            r = n.resultado();
            if (n) enviados = *n;
        }
        msg = r.texto();
        if (falha) *falha = r;
        return r.ok() && enviados > 0;
    }
    // The ids of the Documento rows in the SQLite file inside the archive.
    std::set<qint32> documentosNoArquivo(const QByteArray& zipBytes, int* numero = nullptr)
    {
        std::set<qint32> ids;
        zip_error_t ze;
        zip_source_t* src = zip_source_buffer_create(zipBytes.constData(), zipBytes.size(), 0, &ze);
        zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &ze) : nullptr;
        EXPECT_TRUE(z);
        if (!z) return ids;
        EXPECT_EQ(zip_get_num_entries(z, 0), 1);
        EXPECT_STREQ(zip_get_name(z, 0, 0), "VURA_P01_000001.mdb");
        zip_stat_t st;
        zip_stat_index(z, 0, 0, &st);
        QByteArray dados(qsizetype(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, 0, 0);
        zip_fread(f, dados.data(), st.size);
        zip_fclose(f);
        zip_close(z);
        QTemporaryDir d;
        const QString caminho = d.path() + QStringLiteral("/f.mdb");
        QFile out(caminho);
        out.open(QIODevice::WriteOnly);
        out.write(dados);
        out.close();
        db::Connection fc(QStringLiteral("Provider=SQLite;Data Source=") + caminho);
        db::Recordset r = fc.Query(QStringLiteral("SELECT IdDocumento FROM Documento"));
        for (; !r.Eof(); r.MoveNext()) ids.insert(qint32(r.Long("IdDocumento")));
        EXPECT_EQ(fc.Query(QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento")).Text(0).toLongLong(), qint64(ids.size()));
        EXPECT_EQ(fc.Query(QStringLiteral("SELECT CodEntidade FROM Cliente")).Text(0), QStringLiteral("ANA1"));
        EXPECT_EQ(fc.Query(QStringLiteral("SELECT COUNT(*) FROM MovimentoContaB WHERE IdMovBanco = %1").arg(solto_)).Text(0).toLongLong(), 1);
        const db::Recordset info = fc.Query(QStringLiteral("SELECT * FROM INFOEXPORT"));
        EXPECT_EQ(info.Text("DataExport"), QStringLiteral("2024-05-02"));
        EXPECT_EQ(info.Text("Posto"), QStringLiteral("P01"));
        if (numero) *numero = int(info.Long("Numero"));
        for (const char* t : {"TipoDocumento", "DocumentoSAFT", "CCorrente", "LiquidaCC", "Sessao", "MolduraLin", "ProdutoLote", "ListaAT"})
            EXPECT_TRUE(fc.TableExists(QString::fromLatin1(t))) << t;
        return ids;
    }
    QString flags()
    {
        QStringList l;
        db::Recordset r = cn().Query(QStringLiteral("SELECT IdDocumento, ExportDoc FROM Documento ORDER BY IdDocumento"));
        for (; !r.Eof(); r.MoveNext()) l << r.Text("IdDocumento") + u'=' + r.Text("ExportDoc");
        l << QStringLiteral("mov=") + cn().Query(QStringLiteral("SELECT ExportMov FROM MovimentoContaB WHERE IdMovBanco = %1").arg(solto_)).Text(0);
        l << QStringLiteral("posto=") + cn().Query(QStringLiteral("SELECT LastNumPosto FROM Posto")).Text(0);
        l << QStringLiteral("ficheiros=") + cn().Query(QStringLiteral("SELECT COUNT(*) FROM PostoFile")).Text(0);
        return l.join(u' ');
    }
    QString flagsNada()
    {
        QStringList l;
        for (qint32 d : {enviar_[0], enviar_[1], ficam_[0], ficam_[1], ficam_[2]}) l << QStringLiteral("%1=%2").arg(d).arg(d == ficam_[2] ? 1 : 0);
        std::sort(l.begin(), l.end(), [](const QString& a, const QString& b) { return a.section(u'=', 0, 0).toInt() < b.section(u'=', 0, 0).toInt(); });
        return l.join(u' ') + QStringLiteral(" mov=0 posto=0 ficheiros=0");
    }
    // The file made: its rows flagged, the station's number taken, the file recorded.
    QString flagsExportado()
    {
        QString s = flagsNada();
        for (qint32 d : enviar_) s.replace(QStringLiteral("%1=0").arg(d), QStringLiteral("%1=1").arg(d));
        return s.replace(QStringLiteral("mov=0 posto=0 ficheiros=0"), QStringLiteral("mov=1 posto=1 ficheiros=1"));
    }
    // Sent mark of each file of the station and the station's last sending: "n:0 n:1 env=n".
    QString envios()
    {
        QStringList l;
        db::Recordset r = cn().Query(QStringLiteral("SELECT NumFilePosto, ProcFilePosto FROM PostoFile ORDER BY NumFilePosto"));
        for (; !r.Eof(); r.MoveNext()) l << r.Text("NumFilePosto") + u':' + r.Text("ProcFilePosto");
        l << QStringLiteral("env=") + cn().Query(QStringLiteral("SELECT LastEnvPosto FROM Posto WHERE CodPosto = 'P01'")).Text(0);
        return l.join(u' ');
    }
    // Pending files as an export leaves them: numbered rows and archives in the send folder.
    void pendentes(const QList<int>& numeros)
    {
        const QString idPosto = cn().Query(QStringLiteral("SELECT IdPosto FROM Posto WHERE CodPosto = 'P01'")).Text(0);
        for (int n : numeros) {
            exec(QStringLiteral("INSERT INTO PostoFile (IdPosto, NumFilePosto, DadosFilePosto, ProcFilePosto) VALUES (%1, %2, '2024-05-%3', 0)")
                     .arg(idPosto).arg(n).arg(n % 28 + 1, 2, 10, QLatin1Char('0')));
            QFile f(cfg_.DirFilesOUT + u'/' + ClsExportPosto::NomeBase(QStringLiteral("P01"), n) + QStringLiteral(".zip"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(n));
        }
        exec(QStringLiteral("UPDATE Posto SET LastNumPosto = %1 WHERE CodPosto = 'P01'").arg(numeros.isEmpty() ? 0 : numeros.last()));
    }
    static QByteArray le(const QString& f)
    {
        QFile x(f);
        return x.open(QIODevice::ReadOnly) ? x.readAll() : QByteArray();
    }

    QTemporaryDir pasta_;
    ClsCfgPosto cfg_;
    qint32 tipo_ = 0, cliente_ = 0, solto_ = 0, numero_ = 0;
    std::vector<qint32> enviar_, ficam_;
};

TEST_P(ExportPostoTest, FicheiroComOsPorEnviarEnviadoEMarcado)
{
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("normal")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    ClsExportPosto e;
    QStringList progresso;
    e.OnExecuteWork = [&](const QString& t) { progresso << t; };
    const bool sqlite = engine() == db::Engine::SQLite;
    const qint64 estrutura = sqlite ? cn().Scalar(QStringLiteral("PRAGMA schema_version")).toLongLong() : 0;
    ASSERT_TRUE(exporta(e)) << porque();
    // On SQLite the staging tables are the connection's temporary ones: the company file's
    // structure, which every other sale point reads again once it changes, stays as it was.
    if (sqlite) { EXPECT_EQ(cn().Scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(), estrutura); }
    EXPECT_EQ(e.LastNumFile(), 1);
    EXPECT_EQ(e.NDocsFile(), 2);
    EXPECT_EQ(e.NTesFile(), 1);
    EXPECT_TRUE(progresso.contains(QStringLiteral("Exportado(s) 2 de [ FS]")));
    const QString zip = cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000001.zip");
    ASSERT_TRUE(QFile::exists(zip));
    int numero = 0;
    EXPECT_EQ(documentosNoArquivo(le(zip), &numero), std::set<qint32>(enviar_.begin(), enviar_.end()));
    EXPECT_EQ(numero, 1);
    // The file is made and recorded as waiting to be sent.
    EXPECT_EQ(flags(), flagsExportado());
    EXPECT_EQ(envios(), QStringLiteral("1:0 env=0"));

    QString msg;
    QStringList log;
    ASSERT_TRUE(envia(ftp.porta(), QStringLiteral("segredo"), msg, &log)) << msg.toStdString() << log.join(u'|').toStdString();
    EXPECT_EQ(documentosNoArquivo(le(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000001.ZIP"))), std::set<qint32>(enviar_.begin(), enviar_.end()));
    EXPECT_FALSE(QFile::exists(zip));
    EXPECT_EQ(flags(), flagsExportado());
    EXPECT_EQ(envios(), QStringLiteral("1:1 env=1"));
    EXPECT_TRUE(log.contains(QStringLiteral("---->UPLOAD VURA_P01_000001.ZIP Concluído com sucesso.")));
    for (const QString& l : log) EXPECT_FALSE(l.contains(QStringLiteral("segredo"))) << l.toStdString();
    const db::Recordset pf = cn().Query(QStringLiteral("SELECT * FROM PostoFile"));
    EXPECT_EQ(pf.Long("NDocsFilePosto"), 2);
    EXPECT_EQ(pf.Text("DtProcFilePosto").size(), 10);
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT DadosEnvPosto FROM Posto WHERE CodPosto = 'P01'")).Text(0), QStringLiteral("2024-05-02"));

    // The next run has nothing left to export, nor to send, and leaves the structure as well.
    ClsExportPosto outra;
    QStringList passos;
    outra.OnExecuteWork = [&](const QString& t) { passos << t; };
    EXPECT_FALSE(exporta(outra));
    EXPECT_TRUE(kvtest::feito(exportado_)) << "nothing to export is no failure";
    EXPECT_TRUE(passos.contains(QStringLiteral("Não existem documentos e movimentos para exportar")));
    if (sqlite) { EXPECT_EQ(cn().Scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(), estrutura); }
    EXPECT_EQ(flags(), flagsExportado());
    QStringList erros;
    log.clear();
    platform::Resultado nada;
    EXPECT_FALSE(envia(ftp.porta(), QStringLiteral("segredo"), msg, &log, &erros, &nada));
    EXPECT_TRUE(kvtest::feito(nada)) << "nothing to send is no failure";
    EXPECT_EQ(log, QStringList{QStringLiteral("Verificar a existência de ficheiros para enviar")});
    EXPECT_EQ(erros, QStringList{QStringLiteral("Não existem ficheiros para enviar")});
}

// A refused login, a site that stops answering and one that drops the transfer: the file stays
// pending in the send folder, and a later run sends it once.
TEST_P(ExportPostoTest, EnvioFalhadoFicaPendenteEOSeguinteEnviaUmaVez)
{
    ClsExportPosto e;
    ASSERT_TRUE(exporta(e)) << porque();
    const QString zip = cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000001.zip");
    struct Caso { const char* modo; const char* senha; const char* mensagem; };
    const Caso casos[] = {{"normal", "errada", "Site de FTP não disponível:"},
                          {"parado", "segredo", "--->Falha no UPLOAD VURA_P01_000001.ZIP"},
                          {"corta", "segredo", "--->Falha no UPLOAD VURA_P01_000001.ZIP"}};
    for (const Caso& k : casos) {
        kvtest::ServidorLocal ftp;
        ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QString::fromLatin1(k.modo)}));
        ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
        QString msg;
        QStringList erros;
        platform::Resultado falha;
        EXPECT_FALSE(envia(ftp.porta(), QString::fromLatin1(k.senha), msg, nullptr, &erros, &falha)) << k.modo;
        EXPECT_TRUE(msg.startsWith(QString::fromUtf8(k.mensagem))) << k.modo << ": " << msg.toStdString();
        EXPECT_EQ(erros, QStringList{msg}) << k.modo;
        // The site's failure, never a refusal: what failed and what to do in Portuguese for the
        // operator, the site's words with libcurl's own text in brackets kept apart.
        EXPECT_EQ(falha.tipo(), platform::Falha::Motor) << k.modo;
        EXPECT_TRUE(msg.contains(QStringLiteral(" repita")) && !msg.contains(u'[')) << k.modo << ": " << msg.toStdString();
        EXPECT_TRUE(falha.textoMotor().endsWith(u']')) << k.modo << ": " << falha.paraRegisto().toStdString();
        EXPECT_FALSE(falha.paraRegisto().contains(QStringLiteral("segredo")) || falha.paraRegisto().contains(QStringLiteral("errada")))
            << falha.paraRegisto().toStdString();
        EXPECT_EQ(envios(), QStringLiteral("1:0 env=0")) << k.modo;
        EXPECT_TRUE(QFile::exists(zip)) << k.modo;
    }
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("normal")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    QString msg;
    ASSERT_TRUE(envia(ftp.porta(), QStringLiteral("segredo"), msg)) << msg.toStdString();
    EXPECT_EQ(QDir(ftp.pasta() + QStringLiteral("/REM/OUT")).entryList(QDir::Files), QStringList{QStringLiteral("VURA_P01_000001.ZIP")});
    EXPECT_EQ(documentosNoArquivo(le(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000001.ZIP"))), std::set<qint32>(enviar_.begin(), enviar_.end()));
    EXPECT_EQ(flags(), flagsExportado());
    EXPECT_EQ(envios(), QStringLiteral("1:1 env=1"));
}

// Earlier files still pending go first, in number order; a refused upload or a missing archive
// stops the run there, what went before stays sent and the rest stays pending.
TEST_P(ExportPostoTest, PendentesEnviadosPorOrdemAteAoPrimeiroQueFalha)
{
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("normal")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    pendentes({12, 7, 8});
    QString msg;
    QStringList log;
    ASSERT_TRUE(envia(ftp.porta(), QStringLiteral("segredo"), msg, &log)) << msg.toStdString();
    QStringList enviados;
    for (const QString& l : log)
        if (l.startsWith(QStringLiteral("Enviar > "))) enviados << l;
    EXPECT_EQ(enviados, (QStringList{QStringLiteral("Enviar > VURA_P01_000007.ZIP ..."), QStringLiteral("Enviar > VURA_P01_000008.ZIP ..."),
                                     QStringLiteral("Enviar > VURA_P01_000012.ZIP ...")}));
    EXPECT_EQ(envios(), QStringLiteral("7:1 8:1 12:1 env=12"));
    EXPECT_TRUE(QDir(cfg_.DirFilesOUT).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(le(ftp.pasta() + QStringLiteral("/REM/OUT/VURA_P01_000008.ZIP")), QByteArray("8"));

    // A missing archive stops the run even though a later one is there.
    exec(QStringLiteral("DELETE FROM PostoFile"));
    pendentes({20, 21});
    ASSERT_TRUE(QFile::remove(cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000020.zip")));
    EXPECT_FALSE(envia(ftp.porta(), QStringLiteral("segredo"), msg));
    EXPECT_EQ(msg, QStringLiteral("O Ficheiro [VURA_P01_000020.ZIP] não existe"));
    EXPECT_EQ(envios(), QStringLiteral("20:0 21:0 env=12"));
    EXPECT_TRUE(QFile::exists(cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000021.zip")));

    // A large number keeps all its digits.
    EXPECT_EQ(ClsEnvioPosto::NomeFicheiro(QStringLiteral("P01"), 1234567), QStringLiteral("VURA_P01_1234567.ZIP"));
}

TEST_P(ExportPostoTest, SegundoEnvioRecusadoDeixaOsSeguintesPendentes)
{
    // The site takes one upload, then refuses the next ones.
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("um")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    pendentes({3, 4, 5});
    QString msg;
    QStringList log, erros;
    EXPECT_FALSE(envia(ftp.porta(), QStringLiteral("segredo"), msg, &log, &erros));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("--->Falha no UPLOAD VURA_P01_000004.ZIP"))) << msg.toStdString();
    EXPECT_EQ(log.last(), msg);
    EXPECT_EQ(erros, QStringList{msg});
    EXPECT_EQ(envios(), QStringLiteral("3:1 4:0 5:0 env=3"));
    EXPECT_EQ(QDir(cfg_.DirFilesOUT).entryList(QDir::Files),
              (QStringList{QStringLiteral("VURA_P01_000004.zip"), QStringLiteral("VURA_P01_000005.zip")}));
}

// A second station exports on its own connection after the first's file is made (a new
// document closed in between): it sends only what the first's file does not hold.
TEST_P(ExportPostoTest, OutroPostoNaoExportaOQueOPrimeiroJaTem)
{
    ClsExportPosto e;
    ASSERT_TRUE(exporta(e)) << porque();
    const qint32 novo = documento(1, QStringLiteral("2024-05-02"));
    exec(QStringLiteral("INSERT INTO Posto (CodPosto, TipoPosto, ActivoPosto, LastNumPosto) VALUES ('P02', 0, 1, 0)"));
    db::Connection outra(connectionString());
    ASSERT_TRUE(outra.IsOpen()) << outra.lastError().toStdString();
    ClsExportPosto b;
    b.AdoCn = &outra;
    b.Pasta = pasta_.path();
    ASSERT_TRUE(kvtest::feito(b.AddDocumento(QStringLiteral("FS"))));
    const platform::ResultadoDe<bool> segundo = b.ExecutaExportacao(QStringLiteral("P02"), QDate(2024, 5, 2), cfg_.DirTemp, cfg_.DirFilesOUT);
    ASSERT_TRUE(kvtest::feito(segundo));
    ASSERT_TRUE(*segundo);
    EXPECT_EQ(b.NDocsFile(), 1);
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT ExportDoc FROM Documento WHERE IdDocumento = %1").arg(novo)).Text(0), QStringLiteral("1"));
    EXPECT_EQ(cn().Query(QStringLiteral("SELECT COUNT(*) FROM PostoFile WHERE ProcFilePosto = 0")).Text(0), QStringLiteral("2"));
    exec(QStringLiteral("DELETE FROM Documento WHERE IdDocumento = %1").arg(novo));
    exec(QStringLiteral("DELETE FROM PostoFile WHERE IdPosto IN (SELECT IdPosto FROM Posto WHERE CodPosto = 'P02')"));
    exec(QStringLiteral("DELETE FROM Posto WHERE CodPosto = 'P02'"));
    EXPECT_EQ(flags().toStdString(), flagsExportado().toStdString());
}

// The operator cancels while the file is made (nothing stays), and while a stalled site holds
// the upload (the file stays pending).
TEST_P(ExportPostoTest, CanceladoPeloOperadorNadaFica)
{
    ClsExportPosto e;
    int perguntas = 0;
    e.Cancelar = [&] { return ++perguntas > 3; };
    EXPECT_FALSE(exporta(e));
    EXPECT_EQ(exportado_.resultado().tipo(), platform::Falha::Cancelada);
    EXPECT_EQ(exportado_.resultado().texto(), QStringLiteral("Exportação cancelada pelo operador"));
    EXPECT_EQ(flags(), flagsNada());
    EXPECT_FALSE(QFile::exists(cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000001.zip")));

    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("parado")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    ClsExportPosto f;
    ASSERT_TRUE(exporta(f)) << porque();
    CanalFTP canal;
    canal.TempoLimite = 60;
    QElapsedTimer relogio;
    relogio.start();
    canal.Cancelar = [&] { return relogio.elapsed() > 500; };
    ClsEnvioPosto env;
    env.AdoCn = &cn();
    env.CanaFTP = &canal;
    ASSERT_TRUE(kvtest::feito(env.IniciarFTP(certificado(ftp.porta(), QStringLiteral("segredo")))));
    relogio.restart();
    const platform::ResultadoDe<int> r = env.EnviarFicheiros(cfg_);
    EXPECT_FALSE(r);
    EXPECT_LT(relogio.elapsed(), 20000);
    const QString texto = r.resultado().texto();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("--->Falha no UPLOAD")) || texto.startsWith(QStringLiteral("Site de FTP"))) << texto.toStdString();
    EXPECT_EQ(flags(), flagsExportado());
    EXPECT_EQ(envios(), QStringLiteral("1:0 env=0"));
}

// The marks' commit left unanswered: whether the file's row was stored is not known, so its
// archive, whole, stays in the send folder for the upload that finds the row.
TEST_P(ExportPostoTest, MarcasSemRespostaDeixamOArquivo)
{
    ClsExportPosto e;
    // Armed once the staging is committed: the next commit on the company is the marks'.
    e.OnExecuteWork = [&](const QString& t) {
        if (t == QStringLiteral("Copiar dados para o ficheiro de destino...")) db::FaultInjection::loseMatching("^COMMIT", true, &cn());
    };
    const bool exportou = exporta(e);
    const bool perdeu = db::FaultInjection::fired();
    db::FaultInjection::clear();
    ASSERT_TRUE(perdeu);
    EXPECT_FALSE(exportou);
    EXPECT_EQ(exportado_.resultado().tipo(), platform::Falha::Incerta) << porque();
    EXPECT_EQ(envios(), QStringLiteral("1:0 env=0")) << "the commit ran";
    EXPECT_TRUE(QFile::exists(cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000001.zip")));
}

TEST_P(ExportPostoTest, PostoSemAutorizacaoOuSemDocumentos)
{
    ClsExportPosto e;
    e.AdoCn = &cn();
    const auto texto = [&](const QString& posto) {
        const platform::ResultadoDe<bool> r = e.ExecutaExportacao(posto, QDate(2024, 5, 2), cfg_.DirTemp, cfg_.DirFilesOUT);
        EXPECT_EQ(r.resultado().tipo(), platform::Falha::Recusada) << posto.toStdString();
        return r.resultado().texto();
    };
    EXPECT_EQ(texto(QStringLiteral("P01")), QStringLiteral("Não estão definidos documentos a exportar"));
    ASSERT_TRUE(kvtest::feito(e.AddDocumento(QStringLiteral("FS"))));
    bool parou = false;
    e.OnStopWork = [&](bool) { parou = true; };
    EXPECT_EQ(texto(QStringLiteral("P9")), QStringLiteral("Não existe autorização para este posto"));
    EXPECT_TRUE(parou);
    EXPECT_TRUE(QDir(cfg_.DirTemp).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(flags(), flagsNada());
    // The installation's connection file missing, or with a blank first line: no file made.
    e.Pasta = pasta_.path();
    for (const char* conteudo : {"", "  \nDRIVER=x\n"}) {
        if (*conteudo) postoDV(QString::fromLatin1(conteudo));
        else QFile::remove(pasta_.path() + QStringLiteral("/PostoDV.txt"));
        EXPECT_EQ(texto(QStringLiteral("P01")), QStringLiteral("Ficheiro PostoDV.txt não existe ou não tem ODBC definido"));
        EXPECT_TRUE(QDir(cfg_.DirTemp).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(cfg_.DirFilesOUT).entryList(QDir::Files).isEmpty());
        EXPECT_EQ(flags(), flagsNada());
    }
}

// A failure at any statement of the export's writes leaves flags, numbers, records and the
// send folder as they were (counted on the connection that writes them).
TEST_P(ExportPostoTest, FalhaEmQualquerInstrucaoNaoMarcaNada)
{
    config::configBase().ListaDocAT = false;
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Documento"), QStringLiteral("CCorrente"), QStringLiteral("MovimentoContaB"), QStringLiteral("Posto"),
                 QStringLiteral("PostoFile"), QStringLiteral("ConfigParam")};
    f.ignoradas = {QStringLiteral("IdPostoFile"), QStringLiteral("HoraEnvPosto"), QStringLiteral("LastHoraPosto"), QStringLiteral("HoraFilePosto"),
                   QStringLiteral("HrProcFilePosto")};
    db::Connection outra(connectionString());
    f.so = &outra;
    f.escrita = [&] {
        ClsExportPosto e;
        e.AdoCn = &outra;
        e.Pasta = pasta_.path();
        if (!e.AddDocumento(QStringLiteral("FS"))) return false;
        const platform::ResultadoDe<bool> r = e.ExecutaExportacao(QStringLiteral("P01"), QDate(2024, 5, 2), cfg_.DirTemp, cfg_.DirFilesOUT);
        return r && *r;
    };
    f.repor = [&] {
        exec(QStringLiteral("UPDATE Documento SET ExportDoc = 0 WHERE IdDocumento IN (%1, %2)").arg(enviar_[0]).arg(enviar_[1]));
        exec(QStringLiteral("UPDATE MovimentoContaB SET ExportMov = 0"));
        exec(QStringLiteral("UPDATE Posto SET LastNumPosto = 0, LastDataPosto = NULL, LastHoraPosto = NULL, LastDadosPosto = NULL, LastNDocsPosto = 0, "
                            "LastNMovsPosto = 0, LastEnvPosto = 0, DataEnvPosto = NULL, HoraEnvPosto = NULL, DadosEnvPosto = NULL, ControloData = NULL, "
                            "ControloUser = NULL"));
        exec(QStringLiteral("DELETE FROM PostoFile"));
        exec(QStringLiteral("DELETE FROM ConfigParam WHERE FieldCFG = 'EX_AT'"));
        config::configBase().ListaDocAT = false;
    };
    EXPECT_GT(f.corre(), 0);
    config::configBase().ListaDocAT = false;
}

// A failure at any statement of the upload's marks leaves the file pending and its archive in
// the send folder.
TEST_P(ExportPostoTest, FalhaAoMarcarEnviadoDeixaPendente)
{
    kvtest::ServidorLocal ftp;
    ASSERT_TRUE(ftp.inicia(QStringLiteral("servidor_ftp.py"), {QStringLiteral("normal")}));
    ASSERT_TRUE(QDir().mkpath(ftp.pasta() + QStringLiteral("/REM/OUT")));
    pendentes({9});
    const QString zip = cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000009.zip");
    kvtest::CadaFalha f(cn());
    f.tabelas = {QStringLiteral("Posto"), QStringLiteral("PostoFile")};
    f.ignoradas = {QStringLiteral("IdPostoFile")};
    f.so = &cn();
    f.escrita = [&] {
        QString msg;
        const bool ok = envia(ftp.porta(), QStringLiteral("segredo"), msg);
        if (!ok) { EXPECT_TRUE(QFile::exists(zip)) << msg.toStdString(); }
        return ok;
    };
    f.repor = [&] {
        exec(QStringLiteral("DELETE FROM PostoFile"));
        exec(QStringLiteral("UPDATE Posto SET LastEnvPosto = 0, DataEnvPosto = NULL, HoraEnvPosto = NULL, DadosEnvPosto = NULL, ControloData = NULL, "
                            "ControloUser = NULL"));
        pendentes({9});
    };
    EXPECT_GT(f.corre(), 0);
}

// The export file, held by two connections of the program, read by another process (a
// technician's shell on the remote station's file): the program's writes into it are seen, and
// its journal is never removed under it.
TEST_P(ExportPostoTest, FicheiroExportadoLidoPorOutroProcessoGuardaOsEscritos)
{
    ClsExportPosto e;
    ASSERT_TRUE(exporta(e)) << porque();
    const QString mdb = cfg_.DirTemp + QStringLiteral("/VURA_P01_000001.mdb");
    ASSERT_TRUE(QFile::exists(mdb));
    kvtest::confirmaLeitorExterno(mdb, QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, DesProduto) VALUES (0, 'Chá')"),
                                  QStringLiteral("SELECT COUNT(*) FROM LinhaDocumento"));
}

// An earlier export file of that name still held by another connection (a program reading
// it) is neither removed under it nor paired with its journal: the export stops and says so.
TEST_P(ExportPostoTest, FicheiroAnteriorEmUsoNaoEApagado)
{
    const QString mdb = cfg_.DirTemp + QStringLiteral("/VURA_P01_000001.mdb");
    db::Connection velho;
    velho.CriaFicheiro = true;
    ASSERT_TRUE(velho.Open(QStringLiteral("Provider=SQLite;Data Source=") + mdb)) << velho.lastError().toStdString();
    ASSERT_GE(velho.Execute(QStringLiteral("CREATE TABLE Antigo (n INTEGER)")), 0);
    ASSERT_GE(velho.Execute(QStringLiteral("INSERT INTO Antigo VALUES (7)")), 0);
    ClsExportPosto e;
    EXPECT_FALSE(exporta(e));
    EXPECT_EQ(exportado_.resultado().tipo(), platform::Falha::Conflito) << porque();
    EXPECT_TRUE(exportado_.resultado().texto().contains(QStringLiteral("em uso"))) << porque();
    EXPECT_EQ(velho.Scalar(QStringLiteral("SELECT n FROM Antigo")).toInt(), 7);
    EXPECT_EQ(kvtest::sqliteExterno(mdb, QStringLiteral("SELECT n FROM Antigo")), QStringLiteral("7"));
    EXPECT_EQ(flags(), flagsNada());
    // Once it is let go, the export replaces it.
    velho.Close();
    ASSERT_TRUE(exporta(e)) << porque();
    EXPECT_FALSE(QFile::exists(mdb + QStringLiteral("-wal")));
}

// While the file is written from the staged rows the company is not held: another sale point
// sells and changes the state of a staged document. The new sale waits for the next file; the
// changed document is not marked, so it goes again with its new state.
TEST_P(ExportPostoTest, OutroPostoEscreveEnquantoOFicheiroEFeito)
{
    db::Connection outro;
    ASSERT_TRUE(outro.Open(connectionString())) << outro.lastError().toStdString();
    outro.CommandTimeout = 1; // a write held by the export would fail within a second
    qint32 nova = 0;
    bool escreveu = false;
    ClsExportPosto e;
    e.OnExecuteWork = [&](const QString& t) {
        if (!t.startsWith(QStringLiteral("Copiar dados para o ficheiro")) || nova) return;
        db::Transaccao venda(outro);
        nova = qint32(outro.InsertIdentity(QStringLiteral("Documento"), QStringLiteral("IdDocumento"),
                                           {{QStringLiteral("IdTipoDoc"), tipo_}, {QStringLiteral("IdEntidade"), cliente_}, {QStringLiteral("Facturado"), 1},
                                            {QStringLiteral("DataEmiDocumento"), QStringLiteral("2024-05-01")}, {QStringLiteral("ExportDoc"), 0},
                                            {QStringLiteral("SAFT_TxtNo"), QStringLiteral("FS A/99")}}));
        escreveu = nova > 0 && outro.Execute(QStringLiteral("UPDATE Documento SET Facturado = 3, ExportDoc = 0 WHERE IdDocumento = ?"), {enviar_[1]}) == 1
            && venda.Commit();
    };
    ASSERT_TRUE(exporta(e)) << porque();
    EXPECT_TRUE(escreveu) << outro.lastError().toStdString();
    EXPECT_EQ(e.NDocsFile(), 2);
    const auto marca = [&](qint32 d) { return cn().Scalar(QStringLiteral("SELECT ExportDoc FROM Documento WHERE IdDocumento = ?"), {d}).toInt(); };
    EXPECT_EQ(marca(enviar_[0]), 1);
    EXPECT_EQ(marca(enviar_[1]), 0) << "changed after it was staged: goes again";
    EXPECT_EQ(marca(nova), 0) << "sold after the staging: the next file's";
}

// How long an export keeps another sale point on the same SQLite file from writing: a second
// connection tries a write every few milliseconds without waiting, and the longest run of
// refusals is the time it could not sell. A figure for the record (KRAVELO_EXPORTA_DOCS more
// documents: 100000 for the figure of a busy shop), not a limit.
TEST_P(ExportPostoTest, TempoDoBloqueioDeEscritaDeUmaExportacao)
{
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the file's write lock is SQLite's";
    const int mais = qEnvironmentVariableIsSet("KRAVELO_EXPORTA_DOCS") ? qEnvironmentVariableIntValue("KRAVELO_EXPORTA_DOCS") : 2000;
    for (const int n : {0, mais}) {
        if (n > 0) {
            ASSERT_GE(cn().Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                                                  "INSERT INTO Documento (IdTipoDoc, IdEntidade, Facturado, DataEmiDocumento, ExportDoc, SAFT_TxtNo) "
                                                  "SELECT ?, ?, 1, '2024-05-01', 0, 'FS B/' || i FROM s").arg(n),
                                   {tipo_, cliente_}),
                      0)
                << cn().lastError().toStdString();
            ASSERT_GE(cn().Execute(QStringLiteral("INSERT INTO LinhaDocumento (IdDocumento, DesProduto) SELECT IdDocumento, 'Café' FROM Documento "
                                                  "WHERE SAFT_TxtNo LIKE 'FS B/%'")),
                      0);
        }
        std::atomic<bool> fim{false};
        std::atomic<qint64> maior{0};
        std::thread sonda([&] {
            sqlite3* h = nullptr;
            sqlite3_open_v2(QFile::encodeName(cn().params().file).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            QElapsedTimer desde;
            bool preso = false;
            while (!fim) {
                const bool livre = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                if (livre) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
                if (!livre && !preso) desde.start();
                if (livre && preso) maior = std::max<qint64>(maior, desde.elapsed());
                preso = !livre;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (preso) maior = std::max<qint64>(maior, desde.elapsed());
            sqlite3_close_v2(h);
        });
        QElapsedTimer total;
        total.start();
        ClsExportPosto e;
        const bool ok = exporta(e);
        const qint64 ms = total.elapsed();
        fim = true;
        sonda.join();
        ASSERT_TRUE(ok) << porque();
        std::printf("export of %d documents: %lld ms, another sale point kept from writing %lld ms at most\n", e.NDocsFile(), ms, qint64(maior));
        std::fflush(stdout);
    }
}

// The staging tables are the sale point's, in its session's temporary schema, which no other
// session sees: a function or operator a sale point's login put from psql wherever it may
// never runs in the export's statements, the file holds the documents to send, and the
// staging tables are found in the export's own session alone.
TEST_P(ExportPostoTest, WhatASalePointPutsInTheWorkSchemaNeverRunsInTheExport)
{
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "SQLite has no schemas";
    QString erro;
    ASSERT_TRUE(kvtest::armadilhaTrabalho(cn(), erro)) << erro.toStdString();
    ClsExportPosto e;
    ASSERT_TRUE(exporta(e)) << porque();
    EXPECT_EQ(e.NDocsFile(), 2);
    EXPECT_EQ(documentosNoArquivo(le(cfg_.DirFilesOUT + QStringLiteral("/VURA_P01_000001.zip"))), std::set<qint32>(enviar_.begin(), enviar_.end()));
    EXPECT_EQ(flags(), flagsExportado());
    EXPECT_FALSE(cnDono().TableExists(QStringLiteral("ZTmp_Documento")));
}

KV_ON_BOTH_ENGINES(ExportPostoTest);

// The FTP settings file: the record's layout, the round trip and its refusals.
TEST(Cls2004FTPTest, RegistoLinhaEFalhas)
{
    EXPECT_EQ(cls2004FTP::Registo(QStringLiteral("/D"), QStringLiteral("u1"), QStringLiteral("srv"), QString()),
              QStringLiteral("02/D02u103srv0001001001003024"));
    QTemporaryDir d;
    const QString f = d.path() + QStringLiteral("/PR_FTP.FTP");
    cls2004FTP a;
    a.FTPDir = QStringLiteral(" /Pasta ");
    a.FTPUser = QStringLiteral("joão");
    a.FTPServer = QStringLiteral("ftp.exemplo.pt");
    a.FTPPwd = QStringLiteral("s3gr€do");
    ASSERT_TRUE(a.SaveCertificadoFTP(f));
    const QByteArray bytes = [&] { QFile x(f); x.open(QIODevice::ReadOnly); return x.readAll(); }();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_TRUE(bytes.startsWith("[K1]")) << "sealed under the machine's secret";
    EXPECT_FALSE(bytes.contains("s3gr") || bytes.contains("exemplo"));
    cls2004FTP b;
    ASSERT_TRUE(kvtest::feito(b.LoadCertificadoFTP(f)));
    EXPECT_EQ(b.FTPDir, a.FTPDir);
    EXPECT_EQ(b.FTPUser, a.FTPUser);
    EXPECT_EQ(b.FTPServer, a.FTPServer);
    EXPECT_EQ(b.FTPPwd, a.FTPPwd);
    EXPECT_FALSE(b.SemTLS);
    // An older file, under the built-in keys alone, is read and, as the station's own, sealed
    // once; the shop's choice of a site without TLS travels with it.
    a.SemTLS = true;
    EXPECT_EQ(cls2004FTP::Registo("/D", "u1", "srv", {}, true), QStringLiteral("02/D02u103srv0001101001003024"));
    ASSERT_TRUE(platform::TextFile::writeLines(f, {a.GeraCertificadoFTP()}, false, nullptr));
    cls2004FTP antigo;
    ASSERT_TRUE(kvtest::feito(antigo.LoadCertificadoFTP(f, {}, true)));
    EXPECT_TRUE(antigo.SemTLS);
    EXPECT_EQ(antigo.FTPPwd, a.FTPPwd);
    const QByteArray convertido = [&] { QFile x(f); x.open(QIODevice::ReadOnly); return x.readAll(); }();
    EXPECT_TRUE(convertido.startsWith("[K1]")) << convertido.constData();
    cls2004FTP relido;
    ASSERT_TRUE(kvtest::feito(relido.LoadCertificadoFTP(f)));
    EXPECT_TRUE(relido.SemTLS);
    // Sealed on another machine (a changed text stands for it): refused, saying what to do.
    { QFile x(f); x.open(QIODevice::WriteOnly | QIODevice::Truncate); x.write(convertido.left(10) + "AAAA" + convertido.mid(14)); }
    const platform::Resultado outroPosto = relido.LoadCertificadoFTP(f);
    EXPECT_EQ(outroPosto.tipo(), platform::Falha::Recusada);
    EXPECT_TRUE(outroPosto.texto().contains("grave-o de novo neste posto")) << outroPosto.paraRegisto().toStdString();
    // Too little to be a record; an empty line; another file's line.
    cls2004FTP c;
    c.FTPDir = QStringLiteral("/");
    ASSERT_TRUE(c.SaveCertificadoFTP(f));
    EXPECT_EQ(b.LoadCertificadoFTP(f).texto(), QStringLiteral("Certificado com informação Inválida."));
    QFile::remove(f);
    { QFile x(f); x.open(QIODevice::WriteOnly); x.write("\r\nxyz\r\n"); }
    const platform::Resultado estranha = b.LoadCertificadoFTP(f);
    EXPECT_EQ(estranha.tipo(), platform::Falha::Recusada);
    EXPECT_EQ(estranha.texto(), QStringLiteral("Falha a Gerar Certificado"));
    // A file that cannot be read is the system's failure, not a bad certificate.
    const platform::Resultado semFicheiro = b.LoadCertificadoFTP(d.path() + QStringLiteral("/nada.FTP"));
    EXPECT_EQ(semFicheiro.tipo(), platform::Falha::Motor);
    EXPECT_TRUE(semFicheiro.texto().startsWith(QStringLiteral("Ler Certificado:")));
}

// The station settings file read and written.
TEST(ClsCfgPostoTest, LeEEscreveOFicheiro)
{
    QTemporaryDir d;
    ClsCfgPosto c;
    c.Pasta = d.path();
    ASSERT_TRUE(c.GetConfiguracao(false));
    EXPECT_TRUE(QFile::exists(d.path() + QStringLiteral("/PostoR_Cfg.txt")));
    EXPECT_TRUE(c.UsoFTP);
    EXPECT_EQ(c.DocsCount(), 0);
    { QFile x(c.Ficheiro()); x.open(QIODevice::WriteOnly); x.write("# c\r\nPOS=P1\r\nPOS=P2\rdoc=fs\r\nDOC=FS\r\nDOC = FT\r\nDOC= FR\r\nOFF=1.0\r\nsem igual\r\n"); }
    ASSERT_TRUE(c.GetConfiguracao(false));
    EXPECT_EQ(c.Posto, QStringLiteral("P2"));
    EXPECT_EQ(c.DocsCount(), 2);
    EXPECT_EQ(c.DocCodigo(1), QStringLiteral("fs"));
    EXPECT_EQ(c.DocCodigo(2), QStringLiteral(" FR"));
    EXPECT_EQ(c.DocCodigo(3), QString());
    EXPECT_FALSE(c.UsoFTP);
    c.ClearDocs();
    ASSERT_TRUE(c.PutConfiguracao());
    QFile x(c.Ficheiro());
    x.open(QIODevice::ReadOnly);
    const QList<QByteArray> linhas = x.readAll().split('\n');
    EXPECT_EQ(linhas.size(), 10); // nine lines and the end of the last
    EXPECT_EQ(linhas[7], QByteArray("OFF=1\r"));
}

} // namespace
