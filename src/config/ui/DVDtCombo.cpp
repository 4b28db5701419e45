#include "config/ui/DVDtCombo.h"

#include "db/Connection.h"
#include "db/Recordset.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

DVDtCombo::DVDtCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(6);
    // A touch screen: a touch anywhere on the field opens the list, and the list is in print
    // a finger can pick from (a code may still be typed once it is closed).
    lineEdit()->installEventFilter(this);
    // (a plain list and delegate: the combo's own draw in the field's small type)
    setView(new QListView);
    setItemDelegate(new QStyledItemDelegate(this));
}

void DVDtCombo::showPopup()
{
    // The screen sets its fonts after building its fields: the list's print is set here.
    QFont f = font();
    f.setPointSize(std::max(f.pointSize(), 14));
    view()->setFont(f);
    // As wide as its longest row, however narrow the field.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + view()->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    QComboBox::showPopup();
}

bool DVDtCombo::eventFilter(QObject* o, QEvent* e)
{
    if (o == lineEdit() && e->type() == QEvent::MouseButtonRelease && isEnabled() && count() > 0 && !view()->isVisible()) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton) {
            showPopup();
            return true;
        }
    }
    return QComboBox::eventFilter(o, e);
}

bool DVDtCombo::Carregar(db::Connection& cn)
{
    const QString antes = Codigo();
    linhas_.clear();
    clear();
    ErroTexto.clear();
    // Only names of the program's own table catalogue and fixed conditions reach this text.
    const QString sql = QStringLiteral("SELECT %1, %2, %3 FROM %4%5 ORDER BY %2, %1")
                            .arg(CampoID, CampoCodigo, CampoDesc, Tabela, Condicao);
    db::Recordset rs = cn.OpenRecordset(sql);
    if (!rs.ok()) {
        ErroTexto = rs.error();
        setCodigo(antes);
        return false;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        Linha l{rs.Text(0), rs.Text(1).trimmed(), rs.Text(2).trimmed()};
        addItem(l.codigo + QStringLiteral(" - ") + l.desc);
        linhas_.append(l);
    }
    setCodigo(antes);
    return true;
}

int DVDtCombo::linhaActual() const
{
    const QString t = currentText().trimmed();
    if (t.isEmpty()) return -1;
    const int i = currentIndex();
    if (i >= 0 && i < linhas_.size() && itemText(i) == currentText()) return i;
    for (int k = 0; k < linhas_.size(); ++k)
        if (linhas_[k].codigo == t || itemText(k) == t) return k;
    return -1;
}

QString DVDtCombo::Codigo() const
{
    const int i = linhaActual();
    return i >= 0 ? linhas_[i].codigo : currentText().trimmed();
}

bool DVDtCombo::Existe() const { return linhaActual() >= 0; }

QString DVDtCombo::IdSel() const
{
    const int i = linhaActual();
    return i >= 0 ? linhas_[i].id : QString();
}

void DVDtCombo::setCodigo(const QString& codigo)
{
    const QString c = codigo.trimmed();
    for (int k = 0; k < linhas_.size(); ++k)
        if (linhas_[k].codigo == c) {
            setCurrentIndex(k);
            return;
        }
    setCurrentIndex(-1);
    setEditText(codigo);
}

void DVDtCombo::setIdSel(const QString& id)
{
    for (int k = 0; k < linhas_.size(); ++k)
        if (linhas_[k].id == id) {
            setCurrentIndex(k);
            return;
        }
    setCurrentIndex(-1);
    setEditText(QString());
}
