namespace zelt::link { }
