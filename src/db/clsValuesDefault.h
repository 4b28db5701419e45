#pragma once
#include <QString>

namespace db {

// Two default ids: a customer (only stored) and the warehouse that comes first by code.
// LoadValues opens a connection of its own on StringLigacao (the main connection string
// when empty) and reports nothing: any failure leaves ArmazemID as it was.
class clsValuesDefault {
public:
    int ClienteID = 0;
    int ArmazemID = 0;
    QString StringLigacao;

    void LoadValues();
};

} // namespace db
