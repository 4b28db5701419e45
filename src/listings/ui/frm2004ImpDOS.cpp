/*
 * Builds the screen's widgets, turns the filter markers of a listing's SQL into inputs, and turns
 * those inputs back into a final SQL that is printed. Configurar runs once, after the public
 * fields are set: it loads the listing, notes where each marker lies in sql_ and creates the
 * inputs. MontarSQLFinal later walks the same markers in order, so sql_, marcadores_ and
 * parametros_ must stay in step. Imprimir passes its result to myLista together with a connection.
 * During a run the callbacks installed in the constructor move the bar and process events, which
 * is how a click on the cancel button reaches the running print.
 */
#include "listings/ui/frm2004ImpDOS.h"

#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/RotinasSQL.h"
#include "listings/text/ListagemTexto.h"
#include "listings/ui/AvisosListagemTexto.h"
#include "platform/Format.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

frm2004ImpDOS::frm2004ImpDOS(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Impressão de Listagem"));
    auto* raiz = new QHBoxLayout(this);
    auto* info = new QVBoxLayout;
    LisNum = new QLabel;
    LisVer = new QLabel;
    LisData = new QLabel;
    for (auto [t, l] : {std::pair{"Nº ", LisNum}, std::pair{"Versão", LisVer}, std::pair{"de", LisData}}) {
        info->addWidget(new QLabel(QString::fromUtf8(t)));
        info->addWidget(l);
    }
    // The issue date and the connection time under the listing's details.
    DtEmi = new QDateEdit(QDate::currentDate());
    DtEmi->setCalendarPopup(true);
    DtEmi->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DtEmi->setMinimumHeight(36);
    TmpCn = new QSpinBox;
    TmpCn->setRange(30, 3600);
    // The configured time is raised to the lower limit of the range: 15 shows as 30, 60 stays 60.
    TmpCn->setValue(std::max(30, DV2004RotinasBase::Valores().TempoLigacao));
    TmpCn->setMinimumHeight(36);
    info->addSpacing(12);
    info->addWidget(new QLabel(QStringLiteral("Emissão")));
    info->addWidget(DtEmi);
    info->addWidget(new QLabel(QStringLiteral("Ligação (s)")));
    info->addWidget(TmpCn);
    info->addStretch(1);
    Botao[8] = new QPushButton(QStringLiteral("Ajuda"));
    Botao[8]->hide(); // the program has no help file of its own for this screen
    info->addWidget(Botao[8]);
    raiz->addLayout(info);

    auto* centro = new QVBoxLayout;
    lblTitulo = new QLabel;
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(12);
    lblTitulo->setFont(f);
    centro->addWidget(lblTitulo);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    frFiltro = new QWidget;
    grelha_ = new QGridLayout(frFiltro);
    // Keeps the rows together at the top when there are few inputs, instead of spreading them over
    // the height of the area.
    grelha_->setAlignment(Qt::AlignTop);
    area->setWidget(frFiltro);
    centro->addWidget(area, 1);
    lblMsg = new QLabel;
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->hide();
    centro->addWidget(lblMsg);
    auto* hb = new QHBoxLayout;
    barra = new QProgressBar;
    barra->hide();
    btCancelar = new QPushButton(QStringLiteral("Cancelar"));
    btCancelar->hide();
    hb->addWidget(barra, 1);
    hb->addWidget(btCancelar);
    centro->addLayout(hb);

    auto* baixo = new QHBoxLayout;
    const char* nomes[8] = {"Visualizar", "Imprimir", "Fechar", "◀", "▶", "✎", "▲", "▼"};
    for (int i = 0; i < 8; ++i) {
        Botao[i] = new QPushButton(QString::fromUtf8(nomes[i]), this); // Visualizar sits in no layout: the screen owns it
        // With auto default on, a focused button would take Enter as a click; here Enter moves to
        // the next field, see keyPressEvent.
        Botao[i]->setAutoDefault(false);
        Botao[i]->setMinimumHeight(44);
    }
    Botao[0]->hide();
    // The order on screen differs from the order of the indexes: the edit button (5) stands
    // between previous (3) and next (4).
    for (int i : {3, 5, 4, 6, 7}) baixo->addWidget(Botao[i]);
    baixo->addStretch(1);
    baixo->addWidget(Botao[1]);
    baixo->addWidget(Botao[2]);
    centro->addLayout(baixo);
    raiz->addLayout(centro, 1);

    // Only refreshes SQLFinal from the inputs; nothing is run or printed.
    connect(Botao[0], &QPushButton::clicked, this, [this] { SQLFinal = MontarSQLFinal(); });
    connect(Botao[1], &QPushButton::clicked, this, &frm2004ImpDOS::Imprimir);
    connect(Botao[2], &QPushButton::clicked, this, &QDialog::close);
    connect(Botao[3], &QPushButton::clicked, this, &frm2004ImpDOS::Anterior);
    connect(Botao[4], &QPushButton::clicked, this, &frm2004ImpDOS::Seguinte);
    connect(Botao[5], &QPushButton::clicked, this, [this] {
        if (QWidget* w = focusWidget()) w->setFocus();
    });
    for (int i : {6, 7})
        connect(Botao[i], &QPushButton::clicked, this, [this, i] {
            QWidget* w = focusWidget();
            // The arrow is meant for an input, so nothing is sent when the focus is on the button
            // itself.
            if (!w || w == Botao[i]) return;
            // A made-up arrow key lets each input react in its own way: a list changes its item, a
            // date or a number steps up or down.
            QKeyEvent k(QEvent::KeyPress, i == 6 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(w, &k);
        });
    // The click only raises a flag; the run sees it the next time it calls PedidoCancelar.
    connect(btCancelar, &QPushButton::clicked, this, [this] { cancelar_ = true; });

    // Progress of the script and of the print, with the cancel at hand.
    auto abre = [this](qint32 m) {
        barra->setValue(0);
        // A maximum of 0 would turn the bar into a busy indicator, so a count of 0 becomes 1.
        barra->setMaximum(std::max(1, int(m)));
        barra->show();
        btCancelar->show();
    };
    auto passo = [this](qint32 p) {
        // QProgressBar ignores a value above its maximum, so the sum is capped: at 9 of 10, a step
        // of 3 shows 10.
        barra->setValue(std::min(barra->maximum(), barra->value() + int(p)));
        // The run holds this thread, so without this the window would neither repaint nor receive
        // the click on cancel.
        QCoreApplication::processEvents();
    };
    auto fecha = [this] {
        barra->hide();
        btCancelar->hide();
    };
    myLista.OnOpenBarra = abre;
    myLista.OnGoBarra = passo;
    myLista.OnCloseBarra = fecha;
    myLista.Pausas = AvisosListagemTexto::pausas();
    myLista.PedidoCancelar = [this] {
        // Waiting events go first, so that a click already in the queue counts in this very check.
        QCoreApplication::processEvents();
        return cancelar_;
    };
    resize(800, 600);
}

// Reads the pieces two by two: "Sim;1;Não;0" gives (Sim, 1) and (Não, 0). A last text without its
// number is dropped, and an empty text gives an empty list.
std::vector<std::pair<QString, int>> frm2004ImpDOS::CarregarLista(const QString& texto)
{
    std::vector<std::pair<QString, int>> r;
    try {
        const QStringList p = texto.split(u';');
        for (qsizetype i = 0; i + 1 < p.size(); i += 2)
            r.emplace_back(p[i].trimmed(), cls2004ListaDOS::Inteiro(cls2004ListaDOS::NumeroInicial(p[i + 1])));
    } catch (const std::exception&) {
        // A failure in one number discards the pairs read before it, leaving this single entry.
        r = {{QStringLiteral("ERRO"), 0}};
    }
    return r;
}

// Finds the input that serves a marker, or -1. Both type and label must match exactly, case
// included, so one label used with two types has two inputs.
int frm2004ImpDOS::indiceParametro(const QString& tipo, const QString& etiqueta) const
{
    for (size_t i = 0; i < parametros_.size(); ++i)
        if (parametros_[i].tipo == tipo && parametros_[i].etiqueta == etiqueta) return int(i);
    return -1;
}

// Loads the listing and fills the filter area. The marker and parameter lists are appended to, not
// cleared, so it is called once per screen and before the screen is used.
void frm2004ImpDOS::Configurar()
{
    myLista.setPasta(Pasta);
    try {
        const platform::ResultadoDe<cls2004ListaDOS::Avisos> lida = myLista.LoadFicheiro(NomeFile);
        // The outcome is kept for Carregada; the notices are shown only when the load succeeded.
        carregada_ = lida.resultado();
        if (lida) AvisosListagemTexto::mostra(*lida);
        if (!carregada_) {
            lblMsg->setText(QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA"));
            lblMsg->show();
            // An unusable listing leaves the screen open with its message, but printing, the dates
            // and the field navigation are switched off; closing still works.
            Botao[0]->setEnabled(false);
            Botao[1]->setEnabled(false);
            DtEmi->setEnabled(false);
            TmpCn->setEnabled(false);
            for (int i : {3, 4, 5}) Botao[i]->setEnabled(false);
            return;
        }
        LisNum->setText(QString::number(myLista.Numero));
        LisVer->setText(myLista.Versao);
        LisData->setText(myLista.DATA);
        lblTitulo->setText(myLista.Titulo);
        myClsSQL.ListaParametros = &Parametros;
        QString s = myLista.cmdSQL;
        // Marker positions are measured in this text, after the settings are replaced, so sql_
        // must not change from here on.
        sql_ = myClsSQL.SubstituirConfiguracoes(s);
        // Positions count from 1. Each search starts just past the previous marker: one that ends
        // at 55 makes the next search start at 56.
        int inicio = 1;
        for (;;) {
            Marcador m;
            int fim = 0;
            if (!cls2004ListaFazSQL::CalculaCampo(sql_, m.campo, m.tipo, m.etiqueta, m.valor, m.operador, inicio, fim)) break;
            m.etiqueta = m.etiqueta.trimmed();
            m.inicio = inicio;
            m.fim = fim;
            marcadores_.push_back(m);
            inicio = fim + 1;
        }
        for (const Marcador& m : marcadores_) {
            // A marker repeated with the same type and label shares the first one's input, and the
            // first one's default is the one shown.
            if (indiceParametro(m.tipo.trimmed(), m.etiqueta) >= 0) continue;
            ParametroEcra p{m.tipo.trimmed(), m.etiqueta, m.valor.trimmed()};
            const int k = int(parametros_.size());
            p.legenda = new QLabel(p.etiqueta + QStringLiteral(": "));
            // Two parameters per row, each taking a label column and an input column: the fourth
            // (k = 3) goes to row 1, columns 2 and 3.
            grelha_->addWidget(p.legenda, k / 2, (k % 2) * 2);
            const QString omissao = Parametros.ParametroInterno(p.valor);
            const QString t = p.tipo.toUpper();
            if (t == u"D") {
                auto* d = new QDateEdit;
                d->setCalendarPopup(true);
                d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
                // This default takes its date from the configuration and locks the input;
                // MontarSQLFinal still reads the date from it.
                if (p.valor.toUpper() == u"PMC") {
                    d->setDate(DV2004RotinasBase::TextoParaData(config::configBase().PmcData).date());
                    d->setEnabled(false);
                } else {
                    d->setDate(DV2004RotinasBase::TextoParaData(omissao).date());
                }
                p.entrada = d;
            } else if (t == u"T") {
                auto* e = new QLineEdit(omissao);
                p.entrada = e;
            } else if (t == u"N") {
                auto* e = new QLineEdit(platform::Format(DV2004RotinasBase::TextoParaMoeda(omissao)));
                p.entrada = e;
            } else if (t == u"L") {
                auto* c = new QComboBox;
                // The number travels as the item's data, and it is the number, not the text shown,
                // that goes into the SQL.
                for (const auto& [texto, n] : CarregarLista(p.valor)) c->addItem(texto, n);
                // Guarantees a selected item, so that reading the list later gives a number.
                if (c->count() == 0) c->addItem(QStringLiteral("ERRO"), 0);
                c->setCurrentIndex(0);
                p.entrada = c;
            }
            if (p.entrada) {
                p.entrada->setMinimumWidth(120);
                p.entrada->setMinimumHeight(36);
                p.entrada->setToolTip(p.etiqueta);
                grelha_->addWidget(p.entrada, k / 2, (k % 2) * 2 + 1);
            }
            // A type without an input is stored too, so that its markers still find an entry.
            parametros_.push_back(p);
        }
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA A CARREGAR DADOS DA LISTAGEM"), 0, QString::fromLocal8Bit(e.what()));
    }
    if (parametros_.empty()) {
        lblMsg->setText(QStringLiteral("LISTAGEM SEM PARÂMETROS"));
        lblMsg->show();
    }
    for (int i : {3, 4, 5}) Botao[i]->setEnabled(!parametros_.empty());
    // With no inputs this is the issue date, since lugares always ends with the two fixed fields.
    if (!lugares().isEmpty()) lugares().first()->setFocus();
}

// Copies sql_ piece by piece, replacing each marker with field, operator and literal: a marker on
// field Loja with operator = and value 3 becomes "Loja = 3". The markers must be in ascending
// order, as Configurar found them.
QString frm2004ImpDOS::MontarSQLFinal()
{
    using namespace DV2004RotinasBase;
    if (marcadores_.empty()) return sql_;
    QString r;
    QList<QPair<QString, QString>> valores;
    int copia = 1;
    for (const Marcador& m : marcadores_) {
        // Copies the text between the last marker and this one. With copia at 1 and a marker at 7,
        // that is the first 6 characters.
        r += sql_.mid(copia - 1, m.inicio - copia) + m.campo + u' ' + m.operador + u' ';
        // The key is built as in Configurar, with the type trimmed; a difference between the two
        // would miss the input.
        const int i = indiceParametro(m.tipo.trimmed(), m.etiqueta);
        const ParametroEcra& p = parametros_[size_t(i)];
        const QString t = p.tipo.toUpper();
        // literal is what the SQL receives; texto is the same value in the form recorded under the
        // label.
        QString literal, texto;
        bool regista = true;
        if (t == u"D") {
            const QDate d = static_cast<QDateEdit*>(p.entrada)->date();
            literal = SQLData(d);
            texto = d.toString(QStringLiteral("yyyy-MM-dd"));
        } else if (t == u"T") {
            const QString v = static_cast<QLineEdit*>(p.entrada)->text();
            literal = SQLTexto(v);
            texto = TextoGuardado(v);
        } else if (t == u"N") {
            const Currency c = TextoParaMoedaLocal(static_cast<QLineEdit*>(p.entrada)->text());
            literal = c.toString();
            // Text that does not pass as an SQL number is replaced by 0, so what was typed cannot
            // break the statement.
            if (!NumeroSQLValido(literal)) literal = QStringLiteral("0");
            texto = platform::Format(c);
        } else if (t == u"L") {
            const int n = static_cast<QComboBox*>(p.entrada)->currentData().toInt();
            literal = texto = QString::number(n);
        } else {
            regista = false;
        }
        r += literal;
        // One value is recorded per label; when several markers share a label, the first one
        // counts.
        if (regista && std::none_of(valores.begin(), valores.end(), [&](const auto& v) { return v.first == m.etiqueta; }))
            valores.append({m.etiqueta, texto});
        copia = m.fim + 1;
    }
    r += sql_.mid(copia - 1);
    // Done last and on r, because the marker positions hold only for sql_.
    for (const auto& [etiqueta, texto] : valores) cls2004ListaFazSQL::InsereValorCmdSQL(r, etiqueta, texto);
    return r;
}

// Returns true only when the print succeeded; a failure to build, connect or print that arrives as
// an exception is shown and gives false.
bool frm2004ImpDOS::Imprimir()
{
    DV2004RotinasBase::DataEmissaoListagem(true, QDateTime(DtEmi->date(), QTime()));
    try {
        SQLFinal = MontarSQLFinal();
        myLista.SQLFinal = SQLFinal;
        // Lives until the end of the try block, so a connection opened here outlasts the print. A
        // connection given in Ligacao is used but not owned.
        std::unique_ptr<db::Connection> propria;
        db::Connection* cn = Ligacao;
        if (!cn) {
            propria = std::make_unique<db::Connection>();
            // A failed opening becomes an exception, so it is reported through the same message as
            // the other failures.
            if (!propria->Open(DV2004RotinasBase::Valores().LigacaoPrincipal))
                throw std::runtime_error(propria->lastError().toStdString());
            cn = propria.get();
        }
        myLista.Parametros = &Parametros;
        myLista.AdoCn = cn;
        // Clears a cancel left from an earlier run, which would otherwise stop this one at its
        // first check.
        cancelar_ = false;
        // Events are processed during the run, so a second click would start another print inside
        // this one.
        Botao[1]->setEnabled(false);
        const bool ok = AvisosListagemTexto::mostra(myLista.ImprimirListagem(), 0);
        Botao[1]->setEnabled(true);
        barra->hide();
        btCancelar->hide();
        // The connection may be the local one, which is destroyed on return.
        myLista.AdoCn = nullptr;
        return ok;
    } catch (const std::exception& e) {
        Botao[1]->setEnabled(true);
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), 0, QString::fromLocal8Bit(e.what()));
        return false;
    }
}

// The focus order for the previous and next buttons: inputs in the order they were created, then
// issue date and connection time. It is never empty, so both methods can index it.
QList<QWidget*> frm2004ImpDOS::lugares() const
{
    QList<QWidget*> l;
    for (const ParametroEcra& p : parametros_)
        if (p.entrada) l << p.entrada;
    l << DtEmi << TmpCn;
    return l;
}

void frm2004ImpDOS::Anterior()
{
    const QList<QWidget*> l = lugares();
    const int i = int(l.indexOf(focusWidget()));
    // Goes round from the first field to the last. A focus outside the list gives -1 and also goes
    // to the last.
    l[i <= 0 ? l.size() - 1 : i - 1]->setFocus();
}

void frm2004ImpDOS::Seguinte()
{
    const QList<QWidget*> l = lugares();
    const int i = int(l.indexOf(focusWidget()));
    // The mirror case: from the last of 5 fields (i = 4), or from outside the list, the focus goes
    // to the first.
    l[i < 0 || i + 1 >= l.size() ? 0 : i + 1]->setFocus();
}

// Enter moves the focus on and never reaches QDialog, which would press a default button; other
// keys except F12 keep their usual effect, such as Escape closing the screen.
void frm2004ImpDOS::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    if (e->key() == Qt::Key_F12) {
        SQLFinal = MontarSQLFinal();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace frm2004ImpDOSJanela {
void Liga(QWidget* dono)
{
    // The callback can outlive the owner window; this pointer then turns null and the active
    // window becomes the parent.
    QPointer<QWidget> d(dono);
    ListagemTexto::setPausas(AvisosListagemTexto::pausas());
    ListagemTexto::setEcraListagem([d](const QString& nome, const Cls2004ListaParSql& parametros) {
        auto* f = new frm2004ImpDOS(d ? d.data() : QApplication::activeWindow());
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The name and the parameters must be in place before Configurar, which reads both; the
        // screen is shown only once its inputs exist.
        f->NomeFile = nome;
        f->Parametros = parametros;
        f->Configurar();
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
    });
}
} // namespace frm2004ImpDOSJanela
