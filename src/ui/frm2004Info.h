#pragma once
#include <QDialog>
#include <QSize>

class QLabel;
class QTimer;
class QFontMetrics;
namespace widgets { class BtnEnh; }

// The question and information dialog. The caller sets Mensagem, the caption, EcraTipo
// (1 information, 2 exclamation, 3 Yes/No, 4 stop, 5 Yes/No with No focused), helpID and
// the countdowns TempoNao / TempoSim (seconds; No wins when both are >= 1), calls Carrega()
// and shows it modally; bContinua is true when Yes was chosen (pressed, typed or counted down).
// Keys S / N / A press Yes, No and help when offered; Escape presses the No/OK button.
class frm2004Info : public QDialog {
    Q_OBJECT
public:
    explicit frm2004Info(QWidget* parent = nullptr);

    QString Mensagem;
    int EcraTipo = 1;
    int helpID = 0;
    short TempoSim = 0;
    short TempoNao = 0;
    bool bContinua = false;

    void Carrega();

    // The size of the message area in twips, by the wrapping rule: 3765 to 6645 wide, 495 to
    // 3225 high; lines end at CR LF, a lone CR or a lone LF.
    static QSize AreaMensagem(const QString& mensagem, const QFontMetrics& fm);

    // One tick of each countdown (the timers call them every second).
    void TimerSim_Timer();
    void TimerNao_Timer();
    int RestaSim() const { return restaSim_; }
    int RestaNao() const { return restaNao_; }

    QLabel* LblMsg = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Imghelp = nullptr;
    QWidget* lblFundo = nullptr;
    QWidget* frBt = nullptr;
    widgets::BtnEnh* BtHelp = nullptr;
    widgets::BtnEnh* btSim = nullptr;
    widgets::BtnEnh* BtNao = nullptr;
    QTimer* TimerSim = nullptr;
    QTimer* TimerNao = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool tecla(QKeyEvent* k);
    void legendas();
    void sim();
    void nao();
    void ajuda();
    int restaSim_ = 0, restaNao_ = 0;
    QString capSim_, capNao_;
    bool temSim_ = false, temNao_ = false, temHelp_ = false;
};
