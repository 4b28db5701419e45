#pragma once
#include <QDate>
#include <QString>

// The header of one listing as the editors and reports read it: title, number, date, version,
// remarks, the QR-code report choice, its SQL script and the script's access password (kept in
// the clear by the listing itself; the editors only compare it). A new object has an empty
// script and password and may be edited freely.
class cls2004ListaProp {
public:
    QString Titulo; // up to 50 characters
    qint32 Numero = 0;
    QDate DATA;
    QString Versao;
    QString Observacoes;
    bool UsaQRCode = false;
    QString cmdSQL;
    bool EditaSQL = true;
    QString Senha;
};
