#include "pos/PorImprimir.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "db/DocumentosAssinados.h"
#include "db/Lote.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/RegistoEmitidos.h"
#include "platform/Format.h"
#include "platform/MotivoFalha.h"
#include "platform/SafeFile.h"
#include "print/AvisosImpressao.h"
#include "print/RotinasImpressao.h"
#include "stock/LeituraCampos.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QDate>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace PorImprimir {

qint32 chave(const QString& id)
{
    bool ok = false;
    const bool recibo = id.startsWith(QLatin1String("cc"));
    const qint32 n = (recibo ? id.mid(2) : id).toInt(&ok);
    if (!ok || n <= 0) return 0;
    return recibo ? -n : n;
}

namespace {

const QString kTitulo = QStringLiteral("TALÕES POR IMPRIMIR");
// A note's line ends in a closing field, as a print's words do: a line a power cut tore inside
// its last field would otherwise read whole, with that field cut short. "t1" is the earlier
// form, without it.
constexpr char kVersao[] = "t2";
constexpr char kVersaoAntes[] = "t1";
const QByteArray kFim = QByteArrayLiteral("fim");

QByteArray b64(const QString& s) { return s.toUtf8().toBase64(); }
QString deB64(const QByteArray& b) { return QString::fromUtf8(QByteArray::fromBase64(b)); }

QByteArray linha(const Nota& n)
{
    const QList<QByteArray> campos{kVersao, QByteArray::number(n.tipo), QByteArray::number(n.documento), QByteArray::number(n.numero),
                                   n.quando.toString(Qt::ISODate).toLatin1(), b64(n.conta), b64(n.nomeConta), b64(n.modelo),
                                   b64(n.impressora), b64(n.grupo), kFim};
    return campos.join('\t') + '\n';
}

// A first print's words: "<kind>\t<id>\t<moment>\tfim", the id "cc<IdCC>" for a receipt. The
// closing field tells a whole line from one torn by a power cut (which could read as another
// document's). "s1\t<id>" is the earlier form of a job out; "x1" a claim not made.
constexpr char kSaiuAntes[] = "s1";
struct Palavra {
    const char* marca;
    Trabalho trabalho;
};
constexpr Palavra kPalavras[] = {{"r1", Trabalho::Reservado}, {"e1", Trabalho::Entregue}, {"s2", Trabalho::Saiu},
                                 {"n1", Trabalho::NaoSaiu},   {"x1", Trabalho::Nenhum}};

QByteArray palavras(Trabalho t, const QStringList& documentos)
{
    const char* marca = "";
    for (const Palavra& p : kPalavras)
        if (p.trabalho == t) marca = p.marca;
    const QByteArray quando = QDateTime::currentDateTime().toString(Qt::ISODate).toLatin1();
    QByteArray b;
    for (const QString& d : documentos) b += QByteArray(marca) + '\t' + d.toLatin1() + '\t' + quando + '\t' + kFim + '\n';
    return b;
}

// The document a word is about, 0 for a line that is none (or torn).
qint32 palavra(const QByteArray& l, Trabalho* t, QDateTime* quando)
{
    const QList<QByteArray> f = l.split('\t');
    if (f.size() == 2 && f[0] == kSaiuAntes) {
        *t = Trabalho::Saiu;
        return chave(QString::fromLatin1(f[1]));
    }
    if (f.size() != 4 || f[3] != kFim) return 0;
    for (const Palavra& p : kPalavras)
        if (f[0] == p.marca) {
            const qint32 d = chave(QString::fromLatin1(f[1]));
            if (d == 0) return 0;
            *t = p.trabalho;
            *quando = QDateTime::fromString(QString::fromLatin1(f[2]), Qt::ISODate);
            return d;
        }
    return 0;
}

std::optional<Nota> nota(const QByteArray& l)
{
    const QList<QByteArray> f = l.split('\t');
    if (!(f.size() == 11 && f[0] == kVersao && f[10] == kFim) && !(f.size() == 10 && f[0] == kVersaoAntes)) return std::nullopt;
    Nota n;
    bool a = false, b = false, c = false;
    n.tipo = f[1].toInt(&a);
    n.documento = f[2].toInt(&b);
    n.numero = f[3].toInt(&c);
    n.quando = QDateTime::fromString(QString::fromLatin1(f[4]), Qt::ISODate);
    if (!a || !b || !c || n.documento <= 0) return std::nullopt;
    n.conta = deB64(f[5]);
    n.nomeConta = deB64(f[6]);
    n.modelo = deB64(f[7]);
    n.impressora = deB64(f[8]);
    n.grupo = deB64(f[9]);
    return n;
}

QString textoNota(const Pendente& p, int n, int de)
{
    const QString total = platform::Format(p.total, config::configBase().VendasFormato);
    const QString conta = p.nota.nomeConta.trimmed().isEmpty() ? p.nota.conta.trimmed() : p.nota.nomeConta.trimmed();
    QString t = !p.duvida && p.semNota ? QStringLiteral("DOCUMENTO CUJO ORIGINAL NÃO FOI IMPRESSO")
                : !p.duvida            ? QStringLiteral("VENDA GRAVADA E ASSINADA CUJO TALÃO NÃO FOI IMPRESSO")
                : p.semNota ? QStringLiteral("O PROGRAMA TERMINOU A IMPRIMIR ESTE DOCUMENTO: NÃO SE SABE SE O TALÃO SAIU NA IMPRESSORA")
                            : QStringLiteral("O PROGRAMA TERMINOU A IMPRIMIR ESTA VENDA: NÃO SE SABE SE O TALÃO SAIU NA IMPRESSORA");
    if (de > 1) t += QStringLiteral(" (%1 de %2)").arg(n).arg(de);
    t += QStringLiteral(":\r\r%1\rTotal: %2").arg(p.numero, total);
    if (!conta.isEmpty()) t += QStringLiteral("\rMesa/Conta: %1").arg(conta);
    if (p.nota.quando.isValid())
        t += (p.semNota ? QStringLiteral("\rImpresso em: %1") : QStringLiteral("\rGravada em: %1")).arg(p.nota.quando.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
    if (!p.duvida && p.semNota) t += QStringLiteral("\r\rImprimir agora o original?");
    else if (!p.duvida && !p.reservado)
        t += QStringLiteral("\r\rNão registe esta venda de novo. Imprimir agora o talão (original)? (Não: fica por imprimir e é proposto de novo na próxima abertura.)");
    else if (!p.duvida) t += QStringLiteral("\r\rNão registe esta venda de novo. Imprimir agora o talão (original)?");
    else if (p.semNota && !p.reservado) t += QStringLiteral("\r\rO talão de %1 saiu na impressora? (Sim: fica marcado como impresso. Não: fica por imprimir.)").arg(p.numero);
    else
        t += (p.semNota ? QStringLiteral("\r\rO talão de %1 saiu na impressora? (Sim: fica marcado como impresso. Não: é impresso agora o original.)")
                        : QStringLiteral("\r\rNão registe esta venda de novo. O talão de %1 saiu na impressora? (Sim: fica marcado como impresso. Não: é impresso agora o original.)"))
                 .arg(p.numero);
    return t;
}

// The document (a receipt: its -IdCC) marked printed, unless it already is: false when that
// could not be written.
bool marcaImpresso(db::Connection& cn, qint32 documento)
{
    if (documento < 0)
        return cn.Execute(QStringLiteral("UPDATE CCorrente SET %1, DataPrintDoc = %2 WHERE IdCC = ? AND PrintDoc = 0")
                              .arg(db::marcaImpresso(), DV2004RotinasBase::SQLData(QDate::currentDate())),
                          {qlonglong(-documento)})
               >= 0;
    return cn.Execute(QStringLiteral("UPDATE Documento SET %1 WHERE IdDocumento = ? AND PrintDoc = 0").arg(db::marcaImpresso()), {qlonglong(documento)}) >= 0;
}

// The ticket printed as the sale would have printed it. Printed meanwhile elsewhere (the
// document list of another sale point), it is not printed again as an original; one whose
// original this sale point claimed is printed as its original (the text driver asks the notes).
bool imprime(db::Connection& cn, const clsPostoVenda& posto, const Pendente& p)
{
    const bool recibo = p.nota.documento < 0;
    const db::Recordset rs = recibo ? cn.OpenRecordset(QStringLiteral("SELECT PrintDoc, IdTipoDocCC FROM CCorrente WHERE IdCC = ?"), {qlonglong(-p.nota.documento)})
                                    : cn.OpenRecordset(QStringLiteral("SELECT PrintDoc, IdTipoDoc FROM Documento WHERE IdDocumento = ?"), {qlonglong(p.nota.documento)});
    if (!rs.ok()) {
        RotinasPosto::MostraFalha(cn.ultimaFalha(), 16, kTitulo);
        return false;
    }
    if (rs.Eof() || (rs.Value(0).toInt() != 0 && !p.reservado)) {
        RotinasPosto::MostraMsgBox(QStringLiteral("O DOCUMENTO %1 JÁ FOI IMPRESSO NOUTRO POSTO.").arg(p.numero), 64, kTitulo);
        return true;
    }
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn);
    if (const platform::Resultado r = tipo.CarregaDocumento(recibo ? rs.Value(1).toInt() : p.nota.tipo, QString()); !r) {
        RotinasPosto::MostraMsgBox(r.texto(), 16, kTitulo);
        return false;
    }
    // A receipt with this sale point's receipt model and printer, as its list prints it.
    if (recibo) {
        QString impressora = posto.ReciboImpressora(), ficheiro;
        return impressao::Mostra(Brel2004Rotinas::ImprimirDocumentoCC(tipo, QStringLiteral("IdCC = %1").arg(-p.nota.documento), 1, QStringLiteral("IdCC"),
                                                                      posto.ReciboModelo(), impressora, -1, -1, QString(), ficheiro, 0, 0));
    }
    // A document with no sale's note prints as this sale point prints its type, as the list does.
    QString nomeModelo = p.nota.modelo, impressora = p.nota.impressora;
    for (int i = 0; i < 12 && p.semNota && nomeModelo.isEmpty(); ++i)
        if (posto.TipoDocID(i) == p.nota.tipo) nomeModelo = posto.TipoDocModelo(i), impressora = posto.TipoDocImprimir(i);
    const bool modelo = !nomeModelo.isEmpty();
    qint16 tipoImp = 1;
    QString mail, ficheiro;
    bool paginas = posto.PageByPage();
    return impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(p.nota.documento), tipoImp,
                                                                QStringLiteral("IdDocumento"), modelo ? nomeModelo : QString(),
                                                                modelo ? impressora : QString(), false, QString(), p.nota.grupo, -1, -1,
                                                                mail, ficheiro, false, 0, Currency(), true, true, -1, paginas));
}

} // namespace

QString caminho()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    if (pasta.trimmed().isEmpty()) return {};
    return QDir(pasta).absoluteFilePath(QStringLiteral("PorImprimir.txt"));
}

QList<Nota> le(const QString& ficheiro, QHash<qint32, Trabalho>* trabalhos, QHash<qint32, QDateTime>* quando)
{
    QList<Nota> r;
    if (ficheiro.isEmpty() || !QFileInfo::exists(ficheiro)) return r;
    QString erro;
    const std::optional<QByteArray> bytes = platform::readFile(ficheiro, platform::limits::settings, &erro);
    if (!bytes) {
        qWarning().noquote() << "Talões por imprimir não lidos:" << erro;
        return r;
    }
    for (const QByteArray& l : bytes->split('\n')) {
        const QByteArray t = l.trimmed();
        if (const std::optional<Nota> n = nota(t)) {
            r << *n;
            continue;
        }
        Trabalho w = Trabalho::Nenhum;
        QDateTime q;
        const qint32 d = palavra(t, &w, &q);
        if (d == 0) continue;
        if (trabalhos) (*trabalhos)[d] = w;
        if (quando && (w == Trabalho::Entregue || w == Trabalho::Reservado)) (*quando)[d] = q;
    }
    return r;
}

platform::Resultado entregue(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty()) return {};
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, palavras(Trabalho::Entregue, documentos)); !r)
        return platform::Resultado::falha(r.tipo(),
                                          QStringLiteral("O TALÃO NÃO FOI ENVIADO PARA A IMPRESSORA: não foi possível anotar a impressão em %1 (%2).")
                                              .arg(ficheiro, r.texto()),
                                          r.textoMotor());
    return {};
}

platform::Resultado reservado(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty()) return {};
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, palavras(Trabalho::Reservado, documentos)); !r)
        return platform::Resultado::falha(r.tipo(),
                                          QStringLiteral("O TALÃO NÃO FOI IMPRESSO: não foi possível anotar a impressão em %1 (%2).").arg(ficheiro, r.texto()),
                                          r.textoMotor());
    return {};
}

void livre(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty()) return;
    // Lost, a document printed later by another sale point could be taken for one this one owes.
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, palavras(Trabalho::Nenhum, documentos)); !r)
        qWarning().noquote() << "Impressão não reservada não anotada:" << r.paraRegisto();
}

bool devido(const QString& ficheiro, qint32 documento)
{
    QHash<qint32, Trabalho> trabalhos;
    (void)le(ficheiro, &trabalhos);
    const Trabalho t = trabalhos.value(documento, Trabalho::Nenhum);
    return t == Trabalho::Reservado || t == Trabalho::Entregue || t == Trabalho::NaoSaiu;
}

void saiu(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty()) return;
    // Not synced: the word handed over is on the disk before the job went, so a power cut that
    // loses this one (with the mark's commit) leaves the start asking whether the ticket came
    // out, never offering its original. A killed program loses nothing written.
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, palavras(Trabalho::Saiu, documentos), false); !r)
        qWarning().noquote() << "Talão saído não anotado:" << r.paraRegisto();
}

void naoSaiu(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty()) return;
    // Not synced: lost, the next start only asks whether a ticket came out that did not.
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, palavras(Trabalho::NaoSaiu, documentos), false); !r)
        qWarning().noquote() << "Talão recusado não anotado:" << r.paraRegisto();
}

void anota(const QString& ficheiro, const Nota& n)
{
    if (ficheiro.isEmpty()) return;
    // Synced: the commit that follows must not be on the disk without it.
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, linha(n)); !r)
        qWarning().noquote() << "Talão por imprimir não anotado:" << r.paraRegisto();
}

namespace {
// The sale point's name on its notes' rows: the machine and its words' file (its folder).
QString postoDe(const QString& ficheiro) { return QSysInfo::machineHostName() + u':' + QFileInfo(ficheiro).absoluteFilePath(); }

} // namespace

namespace {
// The documents whose tickets this process printed since its last note, by the database they
// are in: an id names a document of one company only (the back office opens another, tests
// open many). Their notes go with that database's next one.
QMutex g_impressosMutex;
QHash<QString, QList<qint32>> g_impressosDesde;

QString baseDe(const db::Connection& cn) { return db::chaveDaBase(cn.params()); }

} // namespace

void impresso(const db::Connection& cn, qint32 documento)
{
    if (documento <= 0) return;
    const QString base = baseDe(cn);
    const QMutexLocker trinco(&g_impressosMutex);
    QList<qint32>& l = g_impressosDesde[base];
    if (!l.contains(documento)) l << documento;
}

QList<qint32> riscaImpressos(db::Lote& lote, const db::Connection& cn, const QString& ficheiro)
{
    if (ficheiro.isEmpty()) return {};
    QList<qint32> feitos;
    {
        const QMutexLocker trinco(&g_impressosMutex);
        feitos = g_impressosDesde.take(baseDe(cn));
    }
    // The notes of tickets printed since, by their keys. One left behind (the unit undone, the
    // program ended first) is looked up at the start, which finds its document printed. Their
    // documents marked printed first, in the same unit (a printer whose print control is off
    // leaves the mark unwritten): a note goes only once its ticket is marked printed.
    if (feitos.isEmpty()) return {};
    QVariantList ids;
    QString marcas;
    for (const qint32 d : feitos) {
        marcas += marcas.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        ids << qlonglong(d);
    }
    lote.junta(QStringLiteral("UPDATE Documento SET %1 WHERE IdDocumento IN (%2) AND COALESCE(PrintDoc, 0) = 0").arg(db::marcaImpresso(), marcas), ids);
    lote.junta(QStringLiteral("DELETE FROM TalaoPorImprimir WHERE Posto = ? AND IdDocumento IN (%1)").arg(marcas), QVariantList{postoDe(ficheiro)} + ids);
    return feitos;
}

void anota(db::Lote& lote, const db::Connection& cn, const QString& ficheiro, const Nota& n)
{
    if (ficheiro.isEmpty()) return;
    riscaImpressos(lote, cn, ficheiro);
    const QString posto = postoDe(ficheiro);
    lote.junta(QStringLiteral("INSERT INTO TalaoPorImprimir (Posto, IdDocumento, IdTipoDoc, NumDocumento, Quando, Conta, NomeConta, Modelo, Impressora, Grupo) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {posto, qlonglong(n.documento), qlonglong(n.tipo), qlonglong(n.numero), n.quando.toString(Qt::ISODate), n.conta, n.nomeConta,
                n.modelo, n.impressora, n.grupo},
               [](long long linhas, const db::Recordset&) {
                   return linhas == 1 ? QString() : QStringLiteral("O talão por imprimir desta venda não ficou anotado: a venda não foi gravada.");
               },
               [](const db::DbError& e) {
                   return QStringLiteral("O talão por imprimir desta venda não ficou anotado (%1): a venda não foi gravada.")
                       .arg(platform::semTextoMotor(QString::fromUtf8(e.what())).trimmed());
               });
}

QList<Nota> daBase(db::Connection& cn, const QString& ficheiro, bool* ok)
{
    QList<Nota> r;
    if (ok) *ok = true;
    if (ficheiro.isEmpty()) return r;
    db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT IdTipoDoc, IdDocumento, NumDocumento, Quando, Conta, NomeConta, Modelo, Impressora, Grupo "
                                                             "FROM TalaoPorImprimir WHERE Posto = ? ORDER BY IdTalaoPorImprimir"),
                                              {postoDe(ficheiro)});
    if (!rs.ok()) {
        if (ok) *ok = false;
        return r;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        Nota n;
        n.tipo = rs.Value(0).toInt();
        n.documento = rs.Value(1).toInt();
        n.numero = rs.Value(2).toInt();
        n.quando = QDateTime::fromString(rs.Text(3), Qt::ISODate);
        n.conta = rs.Text(4);
        n.nomeConta = rs.Text(5);
        n.modelo = rs.Text(6);
        n.impressora = rs.Text(7);
        n.grupo = rs.Text(8);
        if (n.documento > 0) r << n;
    }
    return r;
}

bool risca(db::Connection& cn, const QString& ficheiro, qint32 documento, qint32 numero)
{
    risca(ficheiro, documento, numero);
    if (ficheiro.isEmpty() || documento <= 0) return true;
    return cn.Execute(QStringLiteral("DELETE FROM TalaoPorImprimir WHERE Posto = ? AND IdDocumento = ?") + (numero ? QStringLiteral(" AND NumDocumento = ?") : QString()),
                      numero ? QVariantList{postoDe(ficheiro), qlonglong(documento), qlonglong(numero)} : QVariantList{postoDe(ficheiro), qlonglong(documento)})
           >= 0;
}

void risca(const QString& ficheiro, qint32 documento, qint32 numero)
{
    if (ficheiro.isEmpty() || documento == 0 || !QFileInfo::exists(ficheiro)) return;
    QString erroLer;
    const std::optional<QByteArray> bytes = platform::readFile(ficheiro, platform::limits::settings, &erroLer);
    if (!bytes) return;
    // Every line kept as it is but the document's own (its prints' words only when crossed out whole).
    QByteArray resto;
    bool riscou = false;
    for (const QByteArray& l : bytes->split('\n')) {
        const QByteArray t = l.trimmed();
        if (t.isEmpty()) continue;
        Trabalho w = Trabalho::Nenhum;
        QDateTime q;
        const std::optional<Nota> n = nota(t);
        const bool dele = n ? n->documento == documento && (numero == 0 || n->numero == numero) : numero == 0 && palavra(t, &w, &q) == documento;
        if (dele) riscou = true;
        else if (n || palavra(t, &w, &q) != 0) resto += t + '\n';
    }
    if (!riscou) return;
    QString erro;
    // Nothing left (the sale's own note, its ticket printed): emptied in place. A power cut that
    // loses this only makes the next start look the printed document up again.
    bool ok = true;
    if (!resto.isEmpty()) ok = platform::writeFile(ficheiro, resto, &erro);
    else if (::truncate(QFile::encodeName(ficheiro).constData(), 0) != 0) {
        ok = false;
        erro = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!ok) qWarning().noquote() << "Talão por imprimir não riscado em" << ficheiro << ":" << erro;
}

platform::ResultadoDe<QList<Pendente>> pendentes(db::Connection& cn, const QString& ficheiro)
{
    QList<Pendente> r;
    QHash<qint32, Trabalho> trabalhos;
    QHash<qint32, QDateTime> quando;
    QList<Nota> notas = le(ficheiro, &trabalhos, &quando);
    bool lidas = false;
    for (const Nota& n : daBase(cn, ficheiro, &lidas))
        if (std::none_of(notas.cbegin(), notas.cend(), [&](const Nota& m) { return m.documento == n.documento && m.numero == n.numero; })) notas << n;
    if (!lidas) return cn.ultimaFalha();
    // After the sales' notes, the documents a first print left words about with no sale's note
    // (printed from elsewhere): looked up by id alone (tipo 0).
    QList<qint32> soPalavra;
    for (auto it = trabalhos.cbegin(); it != trabalhos.cend(); ++it)
        if (std::none_of(notas.cbegin(), notas.cend(), [&](const Nota& n) { return n.documento == it.key(); })) soPalavra << it.key();
    // Documents first, then receipts, each by id.
    std::sort(soPalavra.begin(), soPalavra.end(), [](qint32 a, qint32 b) { return (a < 0) != (b < 0) ? a > 0 : std::abs(qint64(a)) < std::abs(qint64(b)); });
    for (const qint32 d : soPalavra) {
        Nota n;
        n.documento = d;
        n.quando = quando.value(d);
        notas << n;
    }
    for (const Nota& n : notas) {
        const bool semNota = n.tipo == 0, recibo = n.documento < 0;
        const db::Recordset rs =
            recibo    ? cn.OpenRecordset(QStringLiteral("SELECT TxtNumDocCC, TxtNumDocCC, ValorCreCC, PrintDoc, SituacaoCC, ValorDebCC FROM CCorrente WHERE IdCC = ?"),
                                         {qlonglong(-n.documento)})
            : semNota ? cn.OpenRecordset(QStringLiteral("SELECT SAFT_TxtNo, TxtNumDocumento, TotDoc, PrintDoc, Facturado, IdTipoDoc FROM Documento WHERE IdDocumento = ?"),
                                         {qlonglong(n.documento)})
                      : cn.OpenRecordset(QStringLiteral("SELECT SAFT_TxtNo, TxtNumDocumento, TotDoc, PrintDoc, Facturado, IdTipoDoc FROM Documento "
                                                        "WHERE IdDocumento = ? AND IdTipoDoc = ? AND NumDocumento = ?"),
                                         {qlonglong(n.documento), qlonglong(n.tipo), qlonglong(n.numero)});
        if (!rs.ok()) return cn.ultimaFalha();
        const Trabalho t = trabalhos.value(n.documento, Trabalho::Nenhum);
        const bool impresso = !rs.Eof() && rs.Value(3).toInt() != 0;
        // Marked by this sale point's claim and never out: its original is still owed here.
        const bool reservado = impresso && (t == Trabalho::Reservado || t == Trabalho::Entregue || t == Trabalho::NaoSaiu);
        // Not stored (the commit never happened), printed, or annulled since: nothing owed.
        if (rs.Eof() || (impresso && !reservado) || rs.Value(4).toInt() == (recibo ? -2 : 2)) {
            if (!risca(cn, ficheiro, n.documento, semNota ? 0 : n.numero)) return cn.ultimaFalha();
            continue;
        }
        if (std::any_of(r.cbegin(), r.cend(), [&](const Pendente& p) { return p.nota.documento == n.documento; })) continue;
        // Its original went out and the program ended before the mark was stored: printed.
        if (!impresso && t == Trabalho::Saiu) {
            if (!marcaImpresso(cn, n.documento) || !risca(cn, ficheiro, n.documento)) return cn.ultimaFalha();
            continue;
        }
        // A print from elsewhere that was refused or never claimed its original owes nothing
        // here: any later print is the original.
        if (semNota && !impresso && t != Trabalho::Entregue) {
            if (!risca(cn, ficheiro, n.documento)) return cn.ultimaFalha();
            continue;
        }
        Pendente p;
        p.nota = n;
        if (semNota && !recibo) p.nota.tipo = rs.Value(5).toInt();
        p.semNota = semNota;
        p.reservado = reservado;
        p.duvida = t == Trabalho::Entregue;
        p.numero = rs.Text(0).trimmed();
        if (p.numero.isEmpty()) p.numero = rs.Text(1).trimmed();
        p.total = leitura::moeda(rs.Value(2));
        if (recibo && p.total.isZero()) p.total = leitura::moeda(rs.Value(5));
        r << p;
    }
    return r;
}

void instalaDiario(const QString& ficheiro)
{
    Brel2004Rotinas::DiarioTrabalhos& diario = Brel2004Rotinas::Diario();
    if (ficheiro.isEmpty()) {
        diario = {};
        return;
    }
    diario.aReservar = [ficheiro](const QStringList& d) { return reservado(ficheiro, d); };
    diario.aEntregar = [ficheiro](const QStringList& d) { return entregue(ficheiro, d); };
    diario.livre = [ficheiro](const QStringList& d) { livre(ficheiro, d); };
    diario.saiu = [ficheiro](const QStringList& d) { saiu(ficheiro, d); };
    diario.naoSaiu = [ficheiro](const QStringList& d) { naoSaiu(ficheiro, d); };
    diario.marcado = [ficheiro](const QStringList& d) {
        for (const QString& id : d) risca(ficheiro, chave(id));
    };
    diario.devido = [ficheiro](qint32 documento) { return devido(ficheiro, documento); };
}

void avisaArranque(db::Connection& cn, const clsPostoVenda& posto)
{
    const QString ficheiro = caminho();
    if (ficheiro.isEmpty() || !cn.IsOpen()) return;
    instalaDiario(ficheiro);
    const platform::ResultadoDe<QList<Pendente>> lidos = pendentes(cn, ficheiro);
    if (!lidos) {
        // Said, and asked again at the next start: the notes stay.
        RotinasPosto::MostraMsgBox(QStringLiteral("NÃO FOI POSSÍVEL CONFIRMAR SE HÁ VENDAS GRAVADAS SEM TALÃO IMPRESSO: %1").arg(lidos.resultado().texto()),
                                   48, kTitulo);
        return;
    }
    const QList<Pendente>& p = *lidos;
    // Its ticket out: marked printed, then its note goes; a mark not written is asked again.
    const auto marcaERisca = [&](const Pendente& q) {
        if (marcaImpresso(cn, q.nota.documento)) risca(cn, ficheiro, q.nota.documento);
        else
            RotinasPosto::MostraMsgBox(QStringLiteral("O DOCUMENTO %1 NÃO FICOU MARCADO COMO IMPRESSO (%2): SERÁ PERGUNTADO DE NOVO NA PRÓXIMA ABERTURA.")
                                           .arg(q.numero, cn.ultimaFalha().texto()),
                                       48, kTitulo);
    };
    for (int i = 0; i < p.size(); ++i) {
        const qint32 documento = p[i].nota.documento;
        qInfo().noquote() << (p[i].duvida ? "Talão que pode ter saído na impressora:" : "Venda gravada sem talão impresso:") << p[i].numero;
        const bool sim = RotinasPosto::MostraMsgBox(textoNota(p[i], i + 1, int(p.size())), 36, kTitulo) == 6;
        if (p[i].duvida && sim) {
            // It came out: that was its original.
            marcaERisca(p[i]);
            continue;
        }
        // A stored sale never printed, left by the operator: still owed, offered again at the
        // next start (its note goes only once its ticket printed).
        if (!sim && !p[i].duvida && !p[i].semNota && !p[i].reservado) continue;
        // Left by the operator (an original this sale point claimed is then never printed), or
        // a print from elsewhere that did not come out, whose next print is its original: not
        // asked again.
        if (!sim && (!p[i].duvida || (p[i].semNota && !p[i].reservado))) {
            risca(cn, ficheiro, documento);
            continue;
        }
        if (!imprime(cn, posto, p[i])) {
            RotinasPosto::MostraMsgBox(QStringLiteral("O TALÃO DE %1 NÃO FOI IMPRESSO: SERÁ PROPOSTO DE NOVO NA PRÓXIMA ABERTURA.").arg(p[i].numero), 64,
                                       kTitulo);
            continue;
        }
        // Printed: marked so before its note goes (a printer whose print control is off leaves
        // the mark unwritten, and its note would be offered again).
        marcaERisca(p[i]);
    }
}

} // namespace PorImprimir
