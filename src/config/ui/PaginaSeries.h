#pragma once
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Configurar Empresa", tab "Séries": every sales document type and its series, open or
// closed, and the new series of a closed one with its own validation code from the tax
// authority (the ATCUD's first part), or a held one's hold lifted; while a register of issued numbers made again holds the
// series, its confirmation. On the company's database named by its connection.
class PaginaSeries : public QWidget {
public:
    explicit PaginaSeries(QString ligacao, QWidget* pai = nullptr);
    // Reads the series again.
    void carrega();

protected:
    // Read each time it shows: a restore on the same screen may have closed a series.
    void showEvent(QShowEvent* e) override;

private:
    void cria();
    // The register made again from the database, confirmed by the supervisor in session.
    void confirmaRegisto();
    // The hold of the chosen series lifted by the supervisor in session.
    void levantaRetencao();
    // Whether the chosen series is held (not closed): its hold may be lifted.
    void escolhida();
    QString ligacao_;
    QLabel* lblSeries = nullptr;
    QPushButton* BtConfirmaRegisto = nullptr; // shown while the series are held
    QComboBox* ListaFechadas = nullptr;
    QLineEdit* EcrSerie = nullptr;
    QLineEdit* EcrCodigoAT = nullptr;
    QPushButton* BtNovaSerie = nullptr;
    QPushButton* BtLevantaRetencao = nullptr; // enabled on a held series
    QList<qint32> retidas_;
    QLabel* lblResposta = nullptr;
};
