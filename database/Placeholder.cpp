namespace zelt::db { }
