#include "pos/PorImprimir.h"

#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "config/clsPostoVenda.h"
#include "db/Connection.h"
#include "db/DocumentosAssinados.h"
#include "db/Recordset.h"
#include "documents/Cls2004Numeracao.h"
#include "fiscal/RegistoEmitidos.h"
#include "platform/Format.h"
#include "platform/SafeFile.h"
#include "print/AvisosImpressao.h"
#include "print/RotinasImpressao.h"
#include "stock/LeituraCampos.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace PorImprimir {

namespace {

const QString kTitulo = QStringLiteral("TALÕES POR IMPRIMIR");
constexpr char kVersao[] = "t1";

QByteArray b64(const QString& s) { return s.toUtf8().toBase64(); }
QString deB64(const QByteArray& b) { return QString::fromUtf8(QByteArray::fromBase64(b)); }

QByteArray linha(const Nota& n)
{
    const QList<QByteArray> campos{kVersao, QByteArray::number(n.tipo), QByteArray::number(n.documento), QByteArray::number(n.numero),
                                   n.quando.toString(Qt::ISODate).toLatin1(), b64(n.conta), b64(n.nomeConta), b64(n.modelo),
                                   b64(n.impressora), b64(n.grupo)};
    return campos.join('\t') + '\n';
}

// A job that went out for the document, its mark not yet known stored.
constexpr char kSaiu[] = "s1";

std::optional<Nota> nota(const QByteArray& l)
{
    const QList<QByteArray> f = l.split('\t');
    if (f.size() != 10 || f[0] != kVersao) return std::nullopt;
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
    QString t = QStringLiteral("VENDA GRAVADA E ASSINADA CUJO TALÃO NÃO FOI IMPRESSO");
    if (de > 1) t += QStringLiteral(" (%1 de %2)").arg(n).arg(de);
    t += QStringLiteral(":\r\r%1\rTotal: %2").arg(p.numero, total);
    if (!conta.isEmpty()) t += QStringLiteral("\rMesa/Conta: %1").arg(conta);
    if (p.nota.quando.isValid()) t += QStringLiteral("\rGravada em: %1").arg(p.nota.quando.toString(QStringLiteral("dd-MM-yyyy hh:mm:ss")));
    t += QStringLiteral("\r\rNão registe esta venda de novo. Imprimir agora o talão (original)?");
    return t;
}

// The ticket printed as the sale would have printed it. Printed meanwhile elsewhere (the
// document list of another sale point), it is not printed again as an original.
bool imprime(db::Connection& cn, const clsPostoVenda& posto, const Pendente& p)
{
    const db::Recordset rs = cn.OpenRecordset(QStringLiteral("SELECT PrintDoc FROM Documento WHERE IdDocumento = ?"), {qlonglong(p.nota.documento)});
    if (!rs.ok()) {
        RotinasPosto::MostraFalha(cn.ultimaFalha(), 16, kTitulo);
        return false;
    }
    if (rs.Eof() || rs.Value(0).toInt() != 0) {
        RotinasPosto::MostraMsgBox(QStringLiteral("O DOCUMENTO %1 JÁ FOI IMPRESSO NOUTRO POSTO.").arg(p.numero), 64, kTitulo);
        return true;
    }
    Cls2004Numeracao tipo;
    tipo.setAdoNum(&cn);
    if (const platform::Resultado r = tipo.CarregaDocumento(p.nota.tipo, QString()); !r) {
        RotinasPosto::MostraMsgBox(r.texto(), 16, kTitulo);
        return false;
    }
    const bool modelo = !p.nota.modelo.isEmpty();
    qint16 tipoImp = 1;
    QString mail, ficheiro;
    bool paginas = posto.PageByPage();
    return impressao::Mostra(Brel2004Rotinas::ImprimirDocumento(tipo, QStringLiteral("IdDocumento = %1").arg(p.nota.documento), tipoImp,
                                                                QStringLiteral("IdDocumento"), modelo ? p.nota.modelo : QString(),
                                                                modelo ? p.nota.impressora : QString(), false, QString(), p.nota.grupo, -1, -1,
                                                                mail, ficheiro, false, 0, Currency(), true, true, -1, paginas));
}

} // namespace

QString caminho()
{
    const QString pasta = DV2004RotinasBase::Valores().PastaPrograma;
    if (pasta.trimmed().isEmpty()) return {};
    return QDir(pasta).absoluteFilePath(QStringLiteral("PorImprimir.txt"));
}

QList<Nota> le(const QString& ficheiro, QSet<qint32>* sairam)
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
        if (const std::optional<Nota> n = nota(t)) r << *n;
        else if (sairam && t.startsWith(QByteArray(kSaiu) + '\t')) sairam->insert(t.mid(3).toInt());
    }
    return r;
}

void saiu(const QString& ficheiro, const QStringList& documentos)
{
    if (ficheiro.isEmpty() || documentos.isEmpty() || !QFileInfo::exists(ficheiro)) return;
    QByteArray b;
    for (const QString& d : documentos) b += QByteArray(kSaiu) + '\t' + d.toLatin1() + '\n';
    // Not synced: it only has to outlive the program, for the moment until the mark is stored.
    QString erro;
    if (!platform::appendFile(ficheiro, b, &erro)) qWarning().noquote() << "Talão saído não anotado:" << erro;
}

void anota(const QString& ficheiro, const Nota& n)
{
    if (ficheiro.isEmpty()) return;
    // Synced: the commit that follows must not be on the disk without it.
    if (const platform::Resultado r = RegistoEmitidos::anexa(ficheiro, linha(n)); !r)
        qWarning().noquote() << "Talão por imprimir não anotado:" << r.paraRegisto();
}

void risca(const QString& ficheiro, qint32 documento, qint32 numero)
{
    if (ficheiro.isEmpty() || documento <= 0 || !QFileInfo::exists(ficheiro)) return;
    QByteArray resto;
    bool riscou = false;
    for (const Nota& n : le(ficheiro)) {
        if (n.documento == documento && (numero == 0 || n.numero == numero)) riscou = true;
        else resto += linha(n);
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
    QSet<qint32> sairam;
    for (const Nota& n : le(ficheiro, &sairam)) {
        const db::Recordset rs = cn.OpenRecordset(
            QStringLiteral("SELECT SAFT_TxtNo, TxtNumDocumento, TotDoc, PrintDoc, Facturado FROM Documento WHERE IdDocumento = ? AND IdTipoDoc = ? AND NumDocumento = ?"),
            {qlonglong(n.documento), qlonglong(n.tipo), qlonglong(n.numero)});
        if (!rs.ok()) return cn.ultimaFalha();
        // Not stored (the commit never happened), printed, or annulled since: nothing owed.
        if (rs.Eof() || rs.Value(3).toInt() != 0 || rs.Value(4).toInt() == 2) {
            risca(ficheiro, n.documento, n.numero);
            continue;
        }
        if (std::any_of(r.cbegin(), r.cend(), [&](const Pendente& p) { return p.nota.documento == n.documento; })) continue;
        // Its ticket went out and the program ended before the mark was stored: printed.
        if (sairam.contains(n.documento)) {
            if (cn.Execute(QStringLiteral("UPDATE Documento SET %1 WHERE IdDocumento = ? AND PrintDoc = 0").arg(db::marcaImpresso()), {qlonglong(n.documento)}) < 0)
                return cn.ultimaFalha();
            risca(ficheiro, n.documento);
            continue;
        }
        Pendente p;
        p.nota = n;
        p.numero = rs.Text(0).trimmed();
        if (p.numero.isEmpty()) p.numero = rs.Text(1).trimmed();
        p.total = leitura::moeda(rs.Value(2));
        r << p;
    }
    return r;
}

void avisaArranque(db::Connection& cn, const clsPostoVenda& posto)
{
    const QString ficheiro = caminho();
    if (ficheiro.isEmpty() || !cn.IsOpen()) return;
    Brel2004Rotinas::AoSairTrabalho() = [ficheiro](const QStringList& documentos) { saiu(ficheiro, documentos); };
    const platform::ResultadoDe<QList<Pendente>> lidos = pendentes(cn, ficheiro);
    if (!lidos) {
        // Said, and asked again at the next start: the notes stay.
        RotinasPosto::MostraMsgBox(QStringLiteral("NÃO FOI POSSÍVEL CONFIRMAR SE HÁ VENDAS GRAVADAS SEM TALÃO IMPRESSO: %1").arg(lidos.resultado().texto()),
                                   48, kTitulo);
        return;
    }
    const QList<Pendente>& p = *lidos;
    for (int i = 0; i < p.size(); ++i) {
        qInfo().noquote() << "Venda gravada sem talão impresso:" << p[i].numero;
        if (RotinasPosto::MostraMsgBox(textoNota(p[i], i + 1, int(p.size())), 36, kTitulo) != 6) {
            // Left by the operator: not asked again.
            risca(ficheiro, p[i].nota.documento);
            continue;
        }
        if (imprime(cn, posto, p[i])) risca(ficheiro, p[i].nota.documento);
        else
            RotinasPosto::MostraMsgBox(QStringLiteral("O TALÃO DE %1 NÃO FOI IMPRESSO: SERÁ PROPOSTO DE NOVO NA PRÓXIMA ABERTURA.").arg(p[i].numero), 64,
                                       kTitulo);
    }
}

} // namespace PorImprimir
