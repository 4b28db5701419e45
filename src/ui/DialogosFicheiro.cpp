#include "ui/DialogosFicheiro.h"

#include "base/ExecutaEEspera.h"
#include "base/Servicos.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace DV2004CommonDlg {

Resposta EscolheQt(const Pedido& p)
{
    QFileDialog d(QApplication::activeWindow(), p.titulo);
    d.setAcceptMode(p.gravar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(p.gravar ? QFileDialog::AnyFile : ((p.flags & 4096) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    d.setOption(QFileDialog::DontConfirmOverwrite, !(p.flags & 2));
    d.setNameFilters(p.filtros);
    if (p.indiceFiltro >= 1 && p.indiceFiltro <= p.filtros.size()) d.selectNameFilter(p.filtros[p.indiceFiltro - 1]);
    QString ext = p.extensao;
    ext.remove(QStringLiteral("*")).remove(u'.');
    if (!ext.isEmpty()) d.setDefaultSuffix(ext);
    if (!p.pastaInicial.isEmpty()) d.setDirectory(p.pastaInicial);
    if (!p.ficheiro.isEmpty()) {
        const QFileInfo fi(p.ficheiro);
        if (fi.isDir()) d.setDirectory(fi.absoluteFilePath());
        else d.selectFile(p.ficheiro);
    }
    Resposta r;
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return r;
    r.escolhido = true;
    r.caminho = d.selectedFiles().first();
    r.indiceFiltro = int(p.filtros.indexOf(d.selectedNameFilter())) + 1;
    if (r.indiceFiltro < 1) r.indiceFiltro = 1;
    r.soLeitura = (p.flags & 1) != 0;
    return r;
}

namespace {

// The converted list as Qt name filters: "description (pattern)".
QStringList filtrosQt(const QString& convertido)
{
    const QStringList campos = convertido.split(QChar(0));
    QStringList out;
    for (int i = 0; i + 1 < campos.size(); i += 2) {
        if (campos[i].isEmpty() && campos[i + 1].isEmpty()) break;
        QString padrao = campos[i + 1].trimmed();
        padrao.replace(u';', u' ');
        out << campos[i].trimmed() + QStringLiteral(" (") + padrao + u')';
    }
    return out;
}

Resposta pergunta(const Pedido& p) { return base::servicos().escolheFicheiro(p); }

Pedido pedido(bool gravar, const QString& caminho, const QString& pastaInicial, const QString& tituloDialogo,
              const QString& extensao, const QString& convertido, int indiceFiltro, long flags)
{
    Pedido p;
    p.gravar = gravar;
    p.ficheiro = caminho.left(1024);
    p.pastaInicial = pastaInicial;
    p.titulo = tituloDialogo;
    p.extensao = extensao;
    p.filtros = filtrosQt(convertido);
    p.indiceFiltro = indiceFiltro;
    p.flags = flags;
    return p;
}

} // namespace

QString ConverteFiltro(const QString& filtro)
{
    QString s = filtro;
    for (QChar& c : s)
        if (c == u'|' || c == u':') c = QChar(0);
    return s + QChar(0) + QChar(0);
}

QString ItemListaNulos(const QString& lista, int n)
{
    if (lista.isEmpty() || n < 1) return {};
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype p1 = lista.indexOf(QChar(0), inicio);
        if (p1 < 0) return {};
        qsizetype p2 = lista.indexOf(QChar(0), p1 + 1);
        const QString par = lista.mid(inicio, (p2 < 0 ? lista.size() : p2) - inicio);
        if (n == 1) return par;
        if (p2 < 0) return {};
        --n;
        inicio = p2 + 1;
    }
}

bool DialogoAbrir(QString& caminho, QString& titulo, bool deveExistir, bool multiplos, bool& soLeitura,
                  bool escondeSoLeitura, QString& filtro, int& indiceFiltro, const QString& pastaInicial,
                  const QString& tituloDialogo, const QString& extensao, long, long& flags)
{
    long f = flags & ~(32L | 64L);
    if (soLeitura) f |= 1;
    if (escondeSoLeitura) f |= 4;
    if (multiplos) f |= 512;
    if (deveExistir) f |= 4096;
    const QString convertido = ConverteFiltro(filtro);
    Pedido p = pedido(false, caminho, pastaInicial, tituloDialogo, extensao, convertido, indiceFiltro, f);
    const Resposta r = pergunta(p);
    if (!r.escolhido) {
        caminho.clear();
        titulo.clear();
        flags = 0;
        filtro.clear();
        indiceFiltro = -1;
        return false;
    }
    caminho = r.caminho;
    titulo = QFileInfo(r.caminho).fileName();
    flags = r.soLeitura ? (f | 1) : (f & ~1L);
    indiceFiltro = r.indiceFiltro;
    filtro = ItemListaNulos(convertido, indiceFiltro);
    if (flags & 1) soLeitura = true; // never set back to false
    return true;
}

bool DialogoGravar(QString& caminho, QString& titulo, bool perguntaSubstituir, QString& filtro, int& indiceFiltro,
                   const QString& pastaInicial, const QString& tituloDialogo, const QString& extensao, long,
                   long& flags)
{
    long f = (flags & ~(32L | 64L)) | 4;
    if (perguntaSubstituir) f |= 2;
    const QString convertido = ConverteFiltro(filtro);
    Pedido p = pedido(true, caminho, pastaInicial, tituloDialogo, extensao, convertido, indiceFiltro, f);
    const Resposta r = pergunta(p);
    if (!r.escolhido) {
        caminho.clear();
        titulo.clear();
        flags = 0;
        filtro.clear();
        indiceFiltro = 0;
        return false;
    }
    caminho = r.caminho;
    titulo = QFileInfo(r.caminho).fileName();
    flags = f;
    indiceFiltro = r.indiceFiltro;
    filtro = ItemListaNulos(convertido, indiceFiltro);
    return true;
}

} // namespace DV2004CommonDlg

namespace DV2004RotinasBase {

namespace {
bool semCFS(QString& caminho, bool escolhido)
{
    const qsizetype p = caminho.toUpper().indexOf(QStringLiteral(".CFS"));
    if (p < 0) return false;
    caminho = caminho.left(p);
    return escolhido;
}
} // namespace

bool EscolheFicheiroImportarCFS(QString& caminho, long owner)
{
    if (caminho.trimmed().isEmpty()) caminho = PastaPrograma();
    QString titulo, filtro = QStringLiteral("Configuracao (*.CFS)|*.CFS");
    bool soLeitura = false;
    int indice = 1;
    long flags = 2621444;
    const bool r = DV2004CommonDlg::DialogoAbrir(caminho, titulo, true, false, soLeitura, false, filtro, indice, QString(),
                                                 QStringLiteral("Importar Configuracao "), QStringLiteral("*.CFS"), owner,
                                                 flags);
    return semCFS(caminho, r);
}

bool EscolheFicheiroExportarCFS(QString& caminho, long owner)
{
    QString titulo, filtro = QStringLiteral("Formato CFS (*.cfs)| *.CFS");
    int indice = 1;
    long flags = 2621444;
    const bool r = DV2004CommonDlg::DialogoGravar(caminho, titulo, true, filtro, indice, QString(),
                                                  QStringLiteral("Exportar para CFS "), QStringLiteral("*.CFS"), owner, flags);
    return semCFS(caminho, r);
}

} // namespace DV2004RotinasBase
