#include "listings/ui/frm2004ListaPreview.h"
#include "print/DestinoPagina.h"
#include "print/RotinasImpressao.h"

#include "base/DV2004RotinasGrelha.h"
#include "base/RotinasDialogos.h"
#include "base/ValoresPrograma.h"
#include "config/ConfigBase.h"
#include "db/Connection.h"
#include "db/LigacaoUtilizador.h"
#include "listings/EmailListagem.h"
#include "listings/report/ar2004ListaCfgMapa.h"
#include "listings/ui/AvisosMapa.h"
#include "listings/ui/PainelEmailListagem.h"
#include "listings/ui/frm2004ListaSobre.h"
#include "print/ImpressoraValida.h"
#include "print/report/SaidaRelatorio.h"
#include "print/report/ui/PainelVisualizador.h"
#include "print/report/ui/VisorRelatorio.h"
#include "platform/Format.h"
#include "platform/Val.h"
#include "db/RotinasSQL.h"
#include "config/clsPostoVenda.h"
#include "config/clsVunkeCfg.h"
#include "ui/RotinasPostoCores.h"
#include "widgets/DVTecladoIncCtrl.h"
#include "widgets/frmVerMes.h"
#include "widgets/frmVerTeclado.h"

#include <QApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A colour of the sale point's touch scheme (0x00BBGGRR); invalid when it is a system colour.
QColor corTouch(int i)
{
    const qint64 c = postoActual().CorTouch(i);
    if (c < 0 || c > 0xFFFFFF) return {};
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

const QString kInvalida = QStringLiteral("LISTAGEM INVÁLIDA/NÃO RECONHECIDA/NÃO AUTORIZADA");

QPushButton* botao(const QString& texto)
{
    auto* b = new QPushButton(texto);
    b->setAutoDefault(false);
    b->setMinimumSize(64, 48);
    return b;
}

} // namespace

frm2004ListaPreview::frm2004ListaPreview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Listagem"));
    FazSQL.MeuNome = QStringLiteral("PASSADOR");
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    paginas = new QStackedWidget;
    raiz->addWidget(paginas);

    // The filter screen.
    frVer = new QWidget;
    auto* v = new QVBoxLayout(frVer);
    TBar = new QToolBar;
    for (const auto& [chave, dica] : {std::pair{"VISUALIZAR", "Pré-Visualizar Impressão"}, std::pair{"PRINT", "Imprimir"},
                                      std::pair{"EMAIL", "Enviar email"}, std::pair{"HELP", "Ajuda"}, std::pair{"SAIR", "Fechar"}}) {
        QAction* a = TBar->addAction(QString::fromUtf8(dica));
        a->setObjectName(QString::fromLatin1(chave));
        a->setToolTip(QString::fromUtf8(dica));
        const QString k = QString::fromLatin1(chave);
        connect(a, &QAction::triggered, this, [this, k] {
            if (k == u"VISUALIZAR") ExecutarComando(0);
            else if (k == u"PRINT") ExecutarComando(1);
            else if (k == u"EMAIL") ExecutarComando(9);
            else if (k == u"HELP") ExecutarComando(8);
            else if (k == u"SAIR") ExecutarComando(2);
        });
    }
    v->addWidget(TBar);
    auto* topo = new QHBoxLayout;
    lblTitulo = new QLabel;
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(13);
    lblTitulo->setFont(f);
    lblTitulo->setWordWrap(true);
    ImgLis = new QLabel;
    ImgLis->setFixedSize(96, 96);
    ImgLis->setAlignment(Qt::AlignCenter);
    ImgLis->hide();
    topo->addWidget(ImgLis);
    topo->addWidget(lblTitulo, 1);
    auto* info = new QGridLayout;
    LisNum = new QLabel;
    LisData = new QLabel;
    LisVer = new QLabel;
    info->addWidget(new QLabel(QStringLiteral("Nº ")), 0, 0);
    info->addWidget(LisNum, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("de")), 0, 2);
    info->addWidget(LisData, 0, 3);
    info->addWidget(new QLabel(QStringLiteral("Versão")), 1, 0);
    info->addWidget(LisVer, 1, 1);
    btAbout = botao(QStringLiteral("+ Info ..."));
    info->addWidget(btAbout, 1, 2, 1, 2);
    topo->addLayout(info);
    v->addLayout(topo);

    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    frFiltro = new QWidget;
    frFiltro->setObjectName(QStringLiteral("frFiltro"));
    grelhaFiltro_ = new QGridLayout(frFiltro);
    grelhaFiltro_->setAlignment(Qt::AlignTop);
    area->setWidget(frFiltro);
    v->addWidget(area, 1);
    lblMsg = new QLabel(QStringLiteral("LISTAGEM SEM PARÂMETROS"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->hide();
    v->addWidget(lblMsg);

    auto* fixos = new QGridLayout;
    ListaPrinters = new QComboBox;
    ListaPrinters->setObjectName(QStringLiteral("ListaPrinters"));
    DtEmi = new QDateEdit;
    DtEmi->setObjectName(QStringLiteral("DtEmi"));
    DtEmi->setCalendarPopup(true);
    DtEmi->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    TmpCn = new QSpinBox;
    TmpCn->setObjectName(QStringLiteral("TmpCn"));
    TmpCn->setRange(0, 99999);
    TmpCn->setSuffix(QStringLiteral(" Seg."));
    fixos->addWidget(new QLabel(QStringLiteral(" Impressora")), 0, 0);
    fixos->addWidget(ListaPrinters, 0, 1, 1, 3);
    fixos->addWidget(new QLabel(QStringLiteral(" Emissão   ")), 1, 0);
    fixos->addWidget(DtEmi, 1, 1);
    fixos->addWidget(new QLabel(QStringLiteral("Tempo de Ligação  ")), 1, 2);
    fixos->addWidget(TmpCn, 1, 3);
    for (QWidget* w : std::initializer_list<QWidget*>{ListaPrinters, DtEmi, TmpCn}) {
        w->setMinimumHeight(36);
        w->installEventFilter(this);
    }
    v->addLayout(fixos);
    Barra = new QProgressBar;
    Barra->hide();
    v->addWidget(Barra);
    auto* baixo = new QHBoxLayout;
    const char* nomes[10] = {"Visualizar", "Imprimir", "Fechar", "◀", "▶", "✎", "▲", "▼", "Ajuda", "Email"};
    for (int i = 0; i < 10; ++i) {
        Botao[i] = botao(QString::fromUtf8(nomes[i]));
        connect(Botao[i], &QPushButton::clicked, this, [this, i] { ExecutarComando(i); });
    }
    for (int i : {3, 4, 5, 6, 7}) baixo->addWidget(Botao[i]);
    baixo->addStretch(1);
    for (int i : {8, 0, 1, 9, 2}) baixo->addWidget(Botao[i]);
    Botao[9]->hide();
    Botao[8]->hide(); // the program has no help file for this screen
    TBar->findChild<QAction*>(QStringLiteral("HELP"))->setVisible(false);
    TBar->findChild<QAction*>(QStringLiteral("EMAIL"))->setVisible(false);
    v->addLayout(baixo);
    paginas->addWidget(frVer);

    // The viewer.
    Painel = new report::PainelVisualizador(report::PainelVisualizador::Tipo::Listagem);
    Painel->VisorActivo = false;
    Painel->Comando = [this](const QString& k) {
        // The preview's close key goes back to the parameters it was run with; a listing run
        // at once has none to show, and the window's own close key still closes the screen.
        if (k == u"SAIR") automatico_ ? ExecutarComando(2) : MostrarFiltro();
        else if (k == u"IMPRIMIR") ExecutarComando(1);
        else if (k == u"FILTRAR" || k == u"F12") {
            if (!automatico_) MostrarFiltro();
        } else if (k == u"EMAIL") AlternarEmail();
        else if (k == u"TECLADO") Teclado->setVisible(!Teclado->isVisible());
        else if (k == u"HELP") ExecutarComando(8);
    };
    connect(Painel, &report::PainelVisualizador::Carregado, this, &frm2004ListaPreview::carregado);
    paginas->addWidget(Painel);
    Teclado = new widgets::DVTecladoIncCtrl;
    Teclado->setNumerico(true);
    Teclado->setMinimumHeight(180);
    Teclado->hide();
    raiz->addWidget(Teclado);
    // Its keys go to the control that has the focus, as typed there.
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnCaracter, this, [this](const QString& t) {
        if (QWidget* w = QApplication::focusWidget()) {
            QKeyEvent p(QEvent::KeyPress, 0, Qt::NoModifier, t), l(QEvent::KeyRelease, 0, Qt::NoModifier, t);
            QApplication::sendEvent(w, &p);
            QApplication::sendEvent(w, &l);
        }
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnKeyDown, this, [this](int vk, short) {
        QWidget* w = QApplication::focusWidget();
        const int k = vk == 8 ? Qt::Key_Backspace : vk == 13 ? Qt::Key_Return : vk == 46 ? Qt::Key_Delete : vk == 37 ? Qt::Key_Left
                    : vk == 38 ? Qt::Key_Up : vk == 39 ? Qt::Key_Right : vk == 40 ? Qt::Key_Down : vk == 9 ? Qt::Key_Tab : 0;
        if (!w || !k) return;
        QKeyEvent p(QEvent::KeyPress, k, Qt::NoModifier), l(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(w, &p);
        QApplication::sendEvent(w, &l);
    });
    connect(Teclado, &widgets::DVTecladoIncCtrl::OnHide, Teclado, &QWidget::hide);
    // The sale point's touch colours: the filter screen on 31 with text 32, the title 34 on 33.
    try {
        RotinasPosto::CoresTeclado(*Teclado);
        const QColor fundo = corTouch(31), texto = corTouch(32);
        if (fundo.isValid() && texto.isValid()) {
            QPalette p = frVer->palette();
            p.setColor(QPalette::Window, fundo);
            p.setColor(QPalette::WindowText, texto);
            frVer->setAutoFillBackground(true);
            frVer->setPalette(p);
        }
        const QColor fTitulo = corTouch(33), tTitulo = corTouch(34);
        if (fTitulo.isValid() && tTitulo.isValid())
            lblTitulo->setStyleSheet(QStringLiteral("background: %1; color: %2; padding: 4px").arg(fTitulo.name(), tTitulo.name()));
    } catch (const std::exception&) {
        // no sale point configured: the default look
    }
    frEmail = new PainelEmailListagem(this);

    connect(btAbout, &QPushButton::clicked, this, [this] {
        frm2004ListaSobre s(this);
        s.Info1 = QStringLiteral("Nº ") + LisNum->text();
        s.Info2 = LisData->text();
        s.Info3 = QStringLiteral("v.") + LisVer->text();
        s.myGrid = &GridEX1;
        s.myLista = &Cabecalho;
        s.Carregar();
        s.exec();
    });

    // The script's progress on the bar.
    FazSQL.OnOpenBarra = [this](qint32 m) {
        Barra->setRange(0, m > 0 ? int(m) : 1);
        Barra->setValue(0);
        Barra->show();
    };
    FazSQL.OnGoBarra = [this](qint32 p) {
        Barra->setValue(std::min(Barra->maximum(), Barra->value() + int(p)));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    FazSQL.OnCloseBarra = [this] { Barra->hide(); };
    // Within the screen it opens on: on a small one (800x600) its keys would lie off it.
    const QScreen* ecra = screen() ? screen() : QGuiApplication::primaryScreen();
    resize(ecra ? QSize(1000, 700).boundedTo(ecra->availableGeometry().size()) : QSize(1000, 700));
}

frm2004ListaPreview::~frm2004ListaPreview() { fechar(); }

platform::Resultado frm2004ListaPreview::Carregar()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    QString p;
    try {
        p = DV2004RotinasBase::ImpressoraValida(Impressora);
    } catch (const std::exception&) {
        p.clear(); // no printer installed: the list stays empty
    }
    ListaPrinters->clear();
    const QStringList impressoras = DestinoPagina::Impressoras(Brel2004Rotinas::PastaImpressao());
    if (!impressoras.contains(p)) p = DestinoPagina::ImpressoraDefeito(Brel2004Rotinas::PastaImpressao());
    for (const QString& n : impressoras) {
        ListaPrinters->addItem(n);
        if (n == p) ListaPrinters->setCurrentIndex(ListaPrinters->count() - 1);
    }
    const int tmpDesenho = DV2004RotinasBase::Valores().TempoLigacao;
    if (!AdoCn) {
        propria_ = std::make_unique<db::Connection>();
        if (!propria_->Open(DV2004RotinasBase::Valores().LigacaoPrincipal)) {
            const platform::Resultado falha = db::falhaLigacaoListagem(*propria_);
            propria_.reset();
            return falha;
        }
        AdoCn = propria_.get();
    }
    ControlosParametro.clear();
    ControloActual = 0;

    // The listing: its layout into the grid, its header read; an unusable one says why.
    const platform::Resultado lida = CarregaDefinicaoListagem(ListagemLayout, NumeroListagem, GridEX1, Cabecalho);
    valida_ = lida.ok();
    if (!valida_) {
        if (Cabecalho.Numero < 1) lblTitulo->setText(GridEX1.TextosA[1]);
        else lblTitulo->setText(Cabecalho.Titulo);
        MensagemListagem = Cabecalho.Numero < 1 && GridEX1.NumeroColunas() > 0 ? kInvalida : kInvalida + u'\n' + lida.texto();
        lblMsg->setText(MensagemListagem);
        lblMsg->show();
        DtEmi->setEnabled(false);
        TmpCn->setEnabled(false);
        for (int i : {0, 1, 9}) Botao[i]->setEnabled(false);
        for (const char* k : {"VISUALIZAR", "PRINT", "EMAIL"}) TBar->findChild<QAction*>(QString::fromLatin1(k))->setEnabled(false);
        MostrarFiltro();
    } else {
        CarregarImagens();
        LisNum->setText(QString::number(Cabecalho.Numero));
        LisVer->setText(Cabecalho.Versao);
        LisData->setText(Cabecalho.DATA.toString(QStringLiteral("dd-MM-yyyy")));
        TextoScript = Cabecalho.cmdSQL;
        lblTitulo->setText(Cabecalho.Titulo);
        setWindowTitle(Cabecalho.Titulo);
        btAbout->setToolTip(Cabecalho.AutorCopyright);
        DtEmi->setDate(DataTrabalho.isValid() ? DataTrabalho : QDate::currentDate());
        TmpCn->setValue(tmpDesenho > 30 ? tmpDesenho : 30);
        automatico_ = Cabecalho.AutoVer == 1 || (AutoVer && Cabecalho.AutoVerDisable == 0);
        FazSQL.ListaParametros = Parametros;
        if (platform::Resultado criados = Param.Criar(TextoScript, FazSQL, Parametros, QDate::fromString(config::configBase().PmcData.left(10), Qt::ISODate));
            !criados)
            return criados;
        CriarParametros();
        if (automatico_) {
            ModoVisualizar();
            QTimer::singleShot(10, this, [this] { ExecutarComando(0); });
        }
    }
    ControlosParametro << ListaPrinters << DtEmi << TmpCn;
    return {};
}

void frm2004ListaPreview::CarregarImagens()
{
    // A style without a picture, or one that does not read, leaves the window as it is.
    auto imagem = [this](const char* chave) {
        const EstiloGrelhaListagem* e = GridEX1.Estilo(QString::fromLatin1(chave));
        return e && !e->Picture.isEmpty() ? QImage::fromData(e->Picture) : QImage();
    };
    if (Cabecalho.TemIcon)
        if (const QImage i = imagem("ICON"); !i.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(i)));
    if (Cabecalho.TemImagem)
        if (const QImage i = imagem("IMAGEM"); !i.isNull()) {
            QPixmap p = QPixmap::fromImage(i);
            if (p.width() > ImgLis->width() || p.height() > ImgLis->height()) p = p.scaled(ImgLis->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            ImgLis->setPixmap(p);
            ImgLis->show();
        }
}

void frm2004ListaPreview::CriarParametros()
{
    if (Param.TemEmail) {
        Botao[1]->hide();
        TBar->findChild<QAction*>(QStringLiteral("PRINT"))->setVisible(false);
        Botao[9]->show();
        TBar->findChild<QAction*>(QStringLiteral("EMAIL"))->setVisible(true);
    }
    int k = 0;
    for (auto& p : Param.Parametros) {
        ++k;
        const int linha = (k + 1) / 2 - 1, coluna = (k % 2 == 1) ? 0 : 2;
        auto* rotulo = new QLabel(p.Etiqueta + QStringLiteral(": "));
        rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grelhaFiltro_->addWidget(rotulo, linha, coluna);
        QWidget* entrada = nullptr;
        const int i = k - 1;
        switch (p.TipoMaiusculo().unicode()) {
        case 'D': {
            auto* d = new QDateEdit(p.Data);
            d->setObjectName(QStringLiteral("pData"));
            d->setCalendarPopup(true);
            d->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
            d->setEnabled(p.Activo);
            connect(d, &QDateEdit::dateChanged, this, [this, i](const QDate& x) { Param.Parametros[size_t(i)].Data = x; });
            entrada = d;
            break;
        }
        case 'T': {
            auto* t = new QLineEdit(p.Texto);
            t->setObjectName(QStringLiteral("ptext"));
            connect(t, &QLineEdit::textChanged, this, [this, i](const QString& x) { Param.Parametros[size_t(i)].Texto = x; });
            entrada = t;
            break;
        }
        case 'N': {
            auto* n = new QLineEdit(platform::CStr(p.Numero));
            n->setObjectName(QStringLiteral("pNum"));
            connect(n, &QLineEdit::textChanged, this, [this, i](const QString& x) {
                Param.Parametros[size_t(i)].Numero = DV2004RotinasBase::TextoParaMoeda(x).toDouble();
            });
            entrada = n;
            break;
        }
        case 'L': {
            auto* l = new QComboBox;
            l->setObjectName(QStringLiteral("PLista"));
            for (const auto& [texto, numero] : p.Itens) l->addItem(texto, numero);
            l->setCurrentIndex(0);
            p.Seleccionado = 0;
            connect(l, &QComboBox::currentIndexChanged, this, [this, i](int x) { Param.Parametros[size_t(i)].Seleccionado = x; });
            entrada = l;
            break;
        }
        default: break;
        }
        if (entrada) {
            entrada->setToolTip(rotulo->text());
            entrada->setMinimumSize(150, 36);
            entrada->installEventFilter(this);
            grelhaFiltro_->addWidget(entrada, linha, coluna + 1);
        }
        ControlosParametro << entrada;
    }
    lblMsg->setVisible(k == 0);
    for (int b : {3, 4, 5}) Botao[b]->setEnabled(k >= 1);
}

bool frm2004ListaPreview::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < ControlosParametro.size(); ++i)
            if (ControlosParametro[i] == o) ControloActual = i + 1;
    // Up and down on a number input step it.
    if (e->type() == QEvent::KeyPress && o->objectName() == u"pNum") {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            auto* n = static_cast<QLineEdit*>(o);
            const double v = DV2004RotinasBase::TextoParaMoeda(n->text()).toDouble() + (k->key() == Qt::Key_Up ? 1 : -1);
            n->setText(platform::CStr(v));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frm2004ListaPreview::ModoVisualizar()
{
    paginas->setCurrentWidget(Painel);
    Painel->VisorActivo = true;
    Painel->MostraBotao(QStringLiteral("FILTRAR"), false);
}

void frm2004ListaPreview::ExecutarComando(int n)
{
    try {
        TempoLigacao = TmpCn->value();
        DV2004RotinasBase::DataEmissaoListagem(true, DtEmi->date().startOfDay());
        if (n > 9) return;
        switch (n) {
        case 0:
        case 9: {
            frVer->setEnabled(false);
            SQLPreenchido = Param.PreencherSQL(TextoParametros);
            EmailListagem::SubstituiTokens(Param.MailPara, Param.MailCC, Param.MailBCC, Param.MailAssunto, Param.MailMensagem);
            AbrirEmail = n == 9;
            RunReport();
            break;
        }
        case 1: {
            SQLPreenchido = Param.PreencherSQL(TextoParametros);
            auto m = std::make_unique<ar2004ListaCfgMapa>();
            if (!prepararMapa(*m)) break;
            // with the listing's print marks
            const platform::Resultado impresso = m->Imprimir(ListaPrinters->currentText());
            AvisosMapa::mostra(m->TiraAvisos());
            if (!impresso) DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXECUTAR OPÇÃO"), 0, impresso.paraRegisto());
            break;
        }
        case 2: close(); break;
        case 3:
        case 4: {
            const int total = NumeroControlos();
            if (total == 0) break;
            int alvo = n == 3 ? (ControloActual > 1 ? ControloActual - 1 : total) : (ControloActual >= total ? 1 : ControloActual + 1);
            QWidget* w = ControlosParametro.value(alvo - 1);
            if (!w || !w->isEnabled()) throw std::runtime_error("entrada sem foco");
            w->setFocus();
            ControloActual = alvo;
            break;
        }
        case 5: EditarControlo(); break;
        case 6:
        case 7: {
            QWidget* w = ControlosParametro.value(ControloActual - 1);
            if (!w) break;
            w->setFocus();
            QKeyEvent k(QEvent::KeyPress, n == 6 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(w, &k);
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO EXECUTAR OPÇÃO"), 0, QString::fromUtf8(e.what()));
    }
}

void frm2004ListaPreview::EditarControlo()
{
    QWidget* w = ControlosParametro.value(ControloActual - 1);
    if (!w) return;
    w->setFocus();
    const QString nome = w->objectName().toUpper();
    if (nome == u"PDATA" || nome == u"DTEMI") {
        auto* e = static_cast<QDateEdit*>(w);
        widgets::frmVerMes& m = widgets::frmVerMes::instancia();
        m.CurrentDate = e->date();
        m.OpenForm(this);
        if (m.bOk) e->setDate(m.CurrentDate);
    } else if (nome == u"PNUM" || nome == u"TMPCN" || nome == u"PTEXT") {
        const bool numero = nome != u"PTEXT";
        widgets::frmVerTeclado& t = widgets::frmVerTeclado::instancia();
        t.Numerico = numero;
        t.Titulo = QStringLiteral("Preencher parâmetro do Mapa");
        t.campo = nome == u"TMPCN" ? QStringLiteral("Tempo de ligação") : w->toolTip();
        t.texto = nome == u"TMPCN" ? QString::number(TmpCn->value()) : static_cast<QLineEdit*>(w)->text();
        t.ShowForm(this);
        if (!t.bOk) return;
        if (nome == u"TMPCN") TmpCn->setValue(int(platform::Val(t.texto)));
        else if (numero) static_cast<QLineEdit*>(w)->setText(platform::CStr(platform::Val(t.texto)));
        else static_cast<QLineEdit*>(w)->setText(t.texto);
        if (t.MudaLinha) ExecutarComando(4);
    }
}

void frm2004ListaPreview::configurarMapa(ar2004ListaCfgMapa& m)
{
    m.ConnAdo = AdoCn;
    m.GridCFG = &GridEX1;
    m.Propriedades = &Cabecalho;
    m.FazCmdSQL = &FazSQL;
    m.ListaParametros = Parametros;
    m.SQLSource = SQLPreenchido;
    m.TituloMapa = Cabecalho.Titulo;
    m.Parametros = TextoParametros;
    m.TipoUso = 1;
    m.UsaQRCode = Cabecalho.UsaQRCode; // the QR-code variant when the listing asks for it
}

bool frm2004ListaPreview::prepararMapa(ar2004ListaCfgMapa& m)
{
    configurarMapa(m);
    m.AoPaginar = [](int) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    };
    const platform::Resultado feito = m.Executar();
    AvisosMapa::mostra(m.TiraAvisos());
    if (!feito) falhaMapa(feito.paraRegisto());
    return feito.ok();
}

void frm2004ListaPreview::falhaMapa(const QString& erro)
{
    DV2004RotinasBase::MostraInfo(QStringLiteral("Falha ao produzir o mapa ou listagem.\r(") + erro + u')', QStringLiteral("KRAVELO"), 1);
}

void frm2004ListaPreview::RunReport()
{
    try {
        // The viewer lays the report out behind its progress window, whose Cancelar stops it.
        auto m = std::make_unique<ar2004ListaCfgMapa>();
        configurarMapa(*m);
        m->Preparar();
        Painel->arv->setReportSource(nullptr);
        mapa_ = std::move(m);
        paginas->setCurrentWidget(Painel);
        Painel->VisorActivo = true;
        Painel->RunReport(mapa_->Relatorio());
    } catch (const std::exception& e) {
        DV2004RotinasBase::MostraErro(QStringLiteral("FALHA AO CONSTRUIR LISTAGEM"), 0, QString::fromUtf8(e.what()));
    }
}

void frm2004ListaPreview::carregado()
{
    if (!mapa_ || Painel->arv->ReportSource() != &mapa_->Relatorio()) return;
    AvisosMapa::mostra(mapa_->TiraAvisos());
    if (!Painel->arv->ErroCarregar().isEmpty()) {
        // A report that failed or was cancelled: told, and back to the filter screen.
        const QString erro = Painel->arv->ErroCarregar();
        if (!automatico_) MostrarFiltro();
        falhaMapa(erro);
        return;
    }
    if (mapa_->PrepararUltimaPagina()) {
        // A page rule asks for the last page: laid out again knowing the count, then shown
        // (this comes back here once more, with the pages ready).
        Painel->arv->setReportSource(nullptr);
        if (const platform::Resultado r = mapa_->Relatorio().Run(); !r) {
            AvisosMapa::mostra(mapa_->TiraAvisos());
            if (!automatico_) MostrarFiltro();
            falhaMapa(r.paraRegisto());
            return;
        }
        Painel->RunReport(mapa_->Relatorio());
        return;
    }
    Painel->StBarView->show();
    if (QToolButton* b = Painel->Botao(QStringLiteral("EMAIL"))) b->setVisible(Param.TemEmail);
    if (Param.TemEmail) PrepararEmail();
    if (frEmail->isVisible() != (Param.TemEmail && AbrirEmail)) AlternarEmail();
}

void frm2004ListaPreview::PrepararEmail()
{
    if (!mapa_) return;
    frEmail->Relatorio = &mapa_->Relatorio();
    ar2004ListaCfgMapa* m = mapa_.get();
    frEmail->PrepararEmail(Param.MailPara, Param.MailCC, Param.MailBCC, Param.MailAssunto, Param.MailMensagem, Param.MailCampos,
                           [m](const QString& c) { return m->CampoMapa(c); }, Param.MailFicheiro);
}

void frm2004ListaPreview::AlternarEmail() { frEmail->AlternarEmail(); }

void frm2004ListaPreview::CriarFicheiroPDF(const QString& caminho)
{
    if (!mapa_) return;
    frEmail->Relatorio = &mapa_->Relatorio();
    frEmail->CriarFicheiroPDF(caminho);
}

void frm2004ListaPreview::MostrarFiltro()
{
    if (frEmail->isVisible()) frEmail->AlternarEmail();
    Teclado->hide();
    Painel->arv->setReportSource(nullptr);
    Painel->VisorActivo = false;
    paginas->setCurrentWidget(frVer);
    frVer->setEnabled(true);
}

void frm2004ListaPreview::PosicionarControlos() {}

void frm2004ListaPreview::keyPressEvent(QKeyEvent* e)
{
    if (paginas->currentWidget() == frVer) {
        if (e->key() == Qt::Key_F12) return ExecutarComando(0);
        if (e->key() == Qt::Key_Escape) return ExecutarComando(2);
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            focusNextChild(); // Enter moves through the inputs
            return;
        }
    }
    QDialog::keyPressEvent(e);
}

void frm2004ListaPreview::closeEvent(QCloseEvent* e)
{
    fechar();
    QDialog::closeEvent(e);
}

void frm2004ListaPreview::fechar()
{
    if (fechado_) return;
    fechado_ = true;
    Painel->arv->setReportSource(nullptr);
    mapa_.reset();
    if (AdoCn) FazSQL.DropTables(*AdoCn);
    if (propria_) {
        propria_->Close();
        AdoCn = nullptr;
        propria_.reset();
    }
}
