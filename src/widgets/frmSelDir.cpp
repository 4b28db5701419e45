/*
 * Lets the operator walk through drives and folders and returns the path held in the text field.
 * caminho_ is the folder whose contents are listed, and the field may point one step away from it
 * after a single click. Folder changes go through MudaPasta, which refreshes the list, the field
 * and the drive box together; the box in turn calls MudaDrive, and aMudar_ breaks that circle.
 */
#include "widgets/frmSelDir.h"

#include "base/RotinasDialogos.h"
#include "widgets/TouchPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

namespace widgets {

namespace {
QRect selDirTw(int x, int y, int w, int h) { return {twipsParaPx(x), twipsParaPx(y), twipsParaPx(w), twipsParaPx(h)}; }
}

frmSelDir::frmSelDir(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Selecionar pasta"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsParaPx(6255), twipsParaPx(4155));
    drives_ = new QComboBox(this);
    drives_->setGeometry(selDirTw(90, 90, 6015, 315));
    QStringList raizes;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && !raizes.contains(v.rootPath())) raizes << v.rootPath();
    // The root is added when the volumes do not include it, so the box is never empty.
    if (!raizes.contains(QDir::rootPath())) raizes.prepend(QDir::rootPath());
    raizes.sort();
    drives_->addItems(raizes);
    pastas_ = new QListWidget(this);
    pastas_->setGeometry(selDirTw(90, 450, 6015, 2790));
    texto_ = new QLineEdit(this);
    texto_->setGeometry(selDirTw(90, 3270, 6015, 315));
    texto_->setReadOnly(true);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(selDirTw(3630, 3660, 1215, 375));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(selDirTw(4890, 3660, 1215, 375));
    // The starting folder if InitDir turns out to be unreadable in Abrir.
    caminho_ = QDir::currentPath();
    connect(drives_, &QComboBox::currentTextChanged, this, [this](const QString& r) {
        if (!aMudar_) MudaDrive(r);
    });
    connect(pastas_, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) { ClicaPasta(pastas_->row(i)); });
    connect(pastas_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { AbrePasta(pastas_->row(i)); });
    connect(ok_, &QPushButton::clicked, this, &frmSelDir::Confirma);
    connect(cancel_, &QPushButton::clicked, this, &frmSelDir::Cancela);
}

int frmSelDir::exec()
{
    Abrir();
    return QDialog::exec();
}

void frmSelDir::Abrir()
{
    // Cleared on each opening, so closing the window by its title bar counts as a cancel.
    ok = false;
    if (InitDir.isEmpty()) InitDir = pastaPrograma();
    // Steps that fail (a drive or folder that does not exist) are skipped quietly.
    if (QFileInfo(InitDir).isDir() && QDir(InitDir).isReadable()) caminho_ = QDir::cleanPath(QDir(InitDir).absolutePath());
    acertaDrive();
    enchePastas();
    texto_->setText(QDir::toNativeSeparators(caminho_));
}

void frmSelDir::acertaDrive()
{
    // Without the flag, selecting the drive here would run MudaDrive and throw the list back to
    // the root of that drive.
    aMudar_ = true;
    const QString raiz = QStorageInfo(caminho_).rootPath();
    const int i = drives_->findText(raiz);
    if (i >= 0) drives_->setCurrentIndex(i);
    aMudar_ = false;
}

void frmSelDir::enchePastas()
{
    pastas_->clear();
    QDir d(caminho_);
    if (!d.isRoot())
        pastas_->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_FileDialogToParent), QStringLiteral("..")));
    const QIcon icone = style()->standardIcon(QStyle::SP_DirIcon);
    for (const QString& s : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        pastas_->addItem(new QListWidgetItem(icone, s));
}

QString frmSelDir::caminhoLinha(int linha) const
{
    const QListWidgetItem* it = pastas_->item(linha);
    if (!it) return {};
    // Works on a copy of the current folder: in "/a/b", the row ".." gives "/a" and the row "c"
    // gives "/a/b/c". A row that does not exist gives an empty string, which the callers ignore.
    QDir d(caminho_);
    if (it->text() == QLatin1String("..")) d.cdUp();
    else d.setPath(d.filePath(it->text()));
    return QDir::cleanPath(d.absolutePath());
}

bool frmSelDir::MudaPasta(const QString& caminho)
{
    const QFileInfo fi(caminho);
    // Tested before any member changes, so a refused folder leaves the list, the field and
    // caminho_ as they were.
    if (!fi.isDir() || !QDir(caminho).isReadable()) {
        DV2004RotinasBase::MostraInfo(QStringLiteral("Não é possível ler a pasta %1").arg(QDir::toNativeSeparators(caminho)),
                                      QStringLiteral("Dorvamelix"), 1);
        return false;
    }
    caminho_ = QDir::cleanPath(fi.absoluteFilePath());
    enchePastas();
    texto_->setText(QDir::toNativeSeparators(caminho_));
    acertaDrive();
    return true;
}

bool frmSelDir::MudaDrive(const QString& raiz)
{
    if (!MudaPasta(raiz)) {
        acertaDrive(); // back to the drive of the folder list's path
        return false;
    }
    return true;
}

void frmSelDir::ClicaPasta(int linha)
{
    const QString c = caminhoLinha(linha);
    // Only the field changes; the list stays on the parent folder, and OK then returns the clicked
    // folder.
    if (!c.isEmpty()) texto_->setText(QDir::toNativeSeparators(c));
}

void frmSelDir::AbrePasta(int linha)
{
    // The path is worked out first because MudaPasta clears the list and deletes the clicked item.
    const QString c = caminhoLinha(linha);
    if (!c.isEmpty()) MudaPasta(c);
}

void frmSelDir::Confirma()
{
    ok = true;
    // Takes the field as shown, with the platform's own separators. Cancela leaves SelectDir as it
    // was.
    SelectDir = texto_->text();
    done(Accepted);
}

void frmSelDir::Cancela()
{
    ok = false;
    done(Rejected);
}

} // namespace widgets
