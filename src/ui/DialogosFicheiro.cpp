#include "ui/DialogosFicheiro.h"

#include "base/ExecutaEEspera.h"
#include "base/Servicos.h"

#include "base/DialogService.h"
#include "platform/FicheiroVivo.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStyle>

namespace DV2004CommonDlg {

namespace {

// Icons and types told from the name alone. Qt's own provider guesses a file's type from its
// contents, opening and reading every file of the folder, a live database among them (a
// slow read of a large file, and a live file is no plain file). Called from the model's gatherer thread, so the
// icons are made beforehand.
class IconesPeloNome : public QAbstractFileIconProvider {
public:
    IconesPeloNome()
        : pasta_(QApplication::style()->standardIcon(QStyle::SP_DirIcon)),
          ficheiro_(QApplication::style()->standardIcon(QStyle::SP_FileIcon)),
          disco_(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon))
    {
        setOptions(DontUseCustomDirectoryIcons);
    }
    QIcon icon(IconType t) const override
    {
        return t == Folder ? pasta_ : (t == Computer || t == Drive || t == Network) ? disco_ : ficheiro_;
    }
    QIcon icon(const QFileInfo& fi) const override { return fi.isDir() ? pasta_ : ficheiro_; }
    QString type(const QFileInfo& fi) const override
    {
        if (fi.isDir()) return QStringLiteral("Pasta");
        const QString ext = fi.suffix();
        return ext.isEmpty() ? QStringLiteral("Ficheiro") : QStringLiteral("Ficheiro %1").arg(ext.toUpper());
    }

private:
    QIcon pasta_, ficheiro_, disco_;
};

// The live databases of the process and their journals are never offered.
class SemFicheirosVivos : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int linha, const QModelIndex& pai) const override
    {
        const auto* m = qobject_cast<const QFileSystemModel*>(sourceModel());
        return !m || !platform::ficheiroVivo(m->filePath(m->index(linha, 0, pai)));
    }
};

// One for the process: the dialogs do not own their provider, and the gatherer thread of a
// dialog may still ask it for a moment after the dialog went.
QAbstractFileIconProvider* iconesPeloNome()
{
    static IconesPeloNome* const i = new IconesPeloNome;
    return i;
}

} // namespace

Resposta EscolheQt(const Pedido& p)
{
    // Made on the root folder (folders only, nothing read) and turned to the one asked only
    // once nothing in it can be read by content.
    QFileDialog d(QApplication::activeWindow(), p.titulo, QStringLiteral("/"));
    d.setOption(QFileDialog::DontUseNativeDialog, true);
    d.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    d.setIconProvider(iconesPeloNome());
    d.setProxyModel(new SemFicheirosVivos(&d));
    d.setAcceptMode(p.gravar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d.setFileMode(p.pasta ? QFileDialog::Directory
                  : p.gravar ? QFileDialog::AnyFile : ((p.flags & 4096) ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    if (p.pasta) d.setOption(QFileDialog::ShowDirsOnly, true);
    d.setOption(QFileDialog::DontConfirmOverwrite, !(p.flags & 2));
    d.setNameFilters(p.filtros);
    if (p.indiceFiltro >= 1 && p.indiceFiltro <= p.filtros.size()) d.selectNameFilter(p.filtros[p.indiceFiltro - 1]);
    QString ext = p.extensao;
    ext.remove(QStringLiteral("*")).remove(u'.');
    if (!ext.isEmpty()) d.setDefaultSuffix(ext);
    d.setDirectory(!p.pastaInicial.isEmpty() ? p.pastaInicial : QDir::currentPath());
    if (!p.ficheiro.isEmpty()) {
        const QFileInfo fi(p.ficheiro);
        if (fi.isDir()) d.setDirectory(fi.absoluteFilePath());
        else d.selectFile(p.ficheiro);
    }
    Resposta r;
    for (;;) {
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return r;
        // A name typed in the box is refused as the list never shows it.
        const QString c = d.selectedFiles().first();
        if (!platform::ficheiroVivo(c)) break;
        base::dialogs().msgBox(platform::textoFicheiroVivo(c), 48, p.titulo);
    }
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
