namespace zelt::sim { }
