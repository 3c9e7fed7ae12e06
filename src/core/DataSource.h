#pragma once

class Dataset;

// What a bound control is tied to: one dataset.
class DataSource {
public:
    explicit DataSource(Dataset &dataset)
        : m_dataset(dataset)
    {
    }
    Dataset &dataset() const { return m_dataset; }

private:
    Dataset &m_dataset;
};
