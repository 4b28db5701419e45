#pragma once
#include <QDate>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QFrame;
class QLineEdit;
class QPushButton;
namespace db { class Connection; }
namespace widgets { class DVViewValor; }

// The tax-free entry panel: the traveller's identity document, countries, tax number, birth
// date and transaction type, with "Confirmar" and "Cancelar". It holds nothing beyond its
// controls and validates nothing: the host checks the values on OnConfirmar. Choosing the
// document's country also sets the residence country.
class dvTaxFree : public QWidget {
    Q_OBJECT
public:
    explicit dvTaxFree(QWidget* parent = nullptr);

    db::Connection* AdoCn = nullptr;

    qint16 IdentDocType() const;
    void setIdentDocType(qint16 v);
    QString IdentDocNumber() const;
    void setIdentDocNumber(const QString& v);
    QDate BirthDate() const;
    void setBirthDate(const QDate& v);
    qint16 TransactionType() const;
    void setTransactionType(qint16 v);
    double RefundableAmount() const;
    void setRefundableAmount(double v);
    QString TaxRegNumber() const;
    void setTaxRegNumber(const QString& v);
    QString IdentCountryCode() const { return codigoPais(0); }
    void setIdentCountryCode(const QString& v) { setCodigoPais(0, v); }
    QString ResidenceCountryCod() const { return codigoPais(1); }
    void setResidenceCountryCod(const QString& v) { setCodigoPais(1, v); }
    void setBackColor(quint32 cor);

    // Loads both country lists on AdoCn and the two kind lists, then clears. A country list
    // that cannot load says so ("Dorvamelix") and the other still loads.
    void ConfigInicial();
    // Birth date the working date, amount 0, texts and countries empty, passport, deposit.
    void ClearTaxFree();

    QFrame* frBase = nullptr;
    QComboBox* ListTipoDoc = nullptr;
    QLineEdit* EcrNumDoc = nullptr;
    QComboBox* EcrCbPais[2] = {};
    QLineEdit* ECrNIF = nullptr;
    QDateEdit* EcrDtNasc = nullptr;
    QComboBox* ListTipoTrans = nullptr;
    widgets::DVViewValor* EcrValorDev = nullptr;
    QPushButton* btOk = nullptr;
    QPushButton* btCancel = nullptr;

signals:
    void OnConfirmar();
    void OnCancel();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QString codigoPais(int i) const;
    void setCodigoPais(int i, const QString& codigo);
    void mudouTipoTransaccao();
};
