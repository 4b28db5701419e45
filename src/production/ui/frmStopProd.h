#pragma once
#include "platform/Currency.h"
#include "production/clsPostoRecolha.h"
#include "widgets/cls2004ViewGrelha.h"

#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QStatusBar;
namespace db { class Connection; }
namespace widgets {
class GrelhaDV;
class HotButton2a;
}

// The touch screen " CONCLUIR PRODUÇÃO": customer orders with production in progress (mode 1)
// and the positions of one of them (mode 2); for a position the operator enters the quantity
// produced, or concludes every position at once. Each registration is one unit on the screen's
// own connection (opened when it loads unless one is given, closed when it goes).
class frmStopProd : public QDialog {
    Q_OBJECT
public:
    // cn: the connection to work on (tests); null: a connection of its own.
    explicit frmStopProd(QWidget* parent = nullptr, db::Connection* cn = nullptr);
    ~frmStopProd() override;

    int Modo() const { return modo_; }
    void MudaModo();
    void CarregaLista(bool aplicaVista);
    QString ValorColuna(const QString& coluna) const;
    void ProcuraEncomenda(qint32 numero);
    void ProcuraPosicao(Currency posicao);
    void RegistarProducaoPosicao();
    bool ConcluirProducaoOrdem(qint32 ordem, Currency& QtProd, bool silencioso);
    bool ConcluirTodasPosicoes();
    // The keys by index as the screen numbers them (0-3 moves, 4 leave, 5 open, 6 one, 7 all).
    void PressBotao(int i);
    void PressProcurar();

    widgets::HotButton2a* Botao[8] = {};
    widgets::HotButton2a* btNum = nullptr;
    widgets::HotButton2a* btPos = nullptr;
    widgets::HotButton2a* btVistas[3] = {};
    QComboBox* cbViews = nullptr;
    QLabel* LblTitulo = nullptr;
    widgets::GrelhaDV* GridDados = nullptr;
    QLabel* lblmsg = nullptr;
    QProgressBar* Barra = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    // The station's settings, held while the screen is open (nothing here reads them).
    clsPostoRecolha PostoRecolha;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void estado(const QString& t);
    void disposicao();
    db::Connection* cn() const { return cn_; }

    std::unique_ptr<db::Connection> propria_;
    db::Connection* cn_ = nullptr;
    widgets::cls2004ViewGrelha vista_;
    int modo_ = 1;
    qint32 encomendaID_ = 0, encomendaNumero_ = 0;
    QString encomendaTexto_;
};
